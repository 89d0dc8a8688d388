// Moves or copies chosen entries and their files into another area. The files
// go first (a rename within one drive, a copy otherwise), then the other
// area's FILES.BBS is rebuilt through "$file$.bb$" with the new lines after
// its first "-*-" line, and only when that list is in place do moved entries
// leave the listing. A transfer that fails puts every entry it had in hand
// back, so that no line is lost when the area is written back.
#include "editor/commands/transfer.h"

#include <cstddef>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "records/settings.h"
#include "editor/commands/kill.h"
#include "editor/core/work_in_hand.h"
#include "platform/byte_file.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "store/catalogue_format.h"
#include "store/catalogue_names.h"
#include "term/input.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// The copy buffer: as large as this when memory allows, halved until it can
// be had, and a buffer of the smallest size kept on the stack when even that
// cannot.
constexpr std::size_t kCopyBufferSize = 256 * 1024;
constexpr std::size_t kSmallestCopyBuffer = 512;

class CopyBuffer {
 public:
  CopyBuffer() {
    for (std::size_t size = kCopyBufferSize; size >= kSmallestCopyBuffer; size /= 2) {
      heap_.reset(new (std::nothrow) char[size]);
      if (heap_) {
        size_ = size;
        return;
      }
    }
  }
  char* Data() { return heap_ ? heap_.get() : fallback_; }
  std::size_t Size() const { return size_; }

 private:
  std::unique_ptr<char[]> heap_;
  char fallback_[kSmallestCopyBuffer];
  std::size_t size_ = kSmallestCopyBuffer;
};

// The area's directory with its trailing backslash ("C:\FILES\UPLOADS\",
// "D:\" for a drive root). It is not cut: a cut path would name another
// directory.
std::string DirectoryText(const AreaRecord& area) { return area.Folder() + "\\"; }

bool Chosen(const FileEntry& entry, bool byRange) { return byRange || entry.Marked; }

uint8_t UpperKey(uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 32) : key; }

// The failing file and the message for the last file operation; reads (and
// so clears) the I/O result.
std::string FailureText(const std::string& fileName) {
  std::string name = fileName;
  std::string message;
  if (!IoErrorText(fileName, name, message)) message = IoErrorMessage(dos::kDiskWrite);
  return name + message;
}

// "NAME already exists in Area n  Replace it? (y/n) " in the Special colours;
// Y or N, every other key ignored. A caller who has gone answers N.
bool ReplaceExisting(const FileEntry& entry, int target) {
  GotoXY(1, 24);
  ClearEol();
  SetColor(Special);
  Write(entry.Name.str() + " already exists in Area " + std::to_string(target) + "  Replace it? (y/n) ");
  for (;;) {
    const uint8_t key = UpperKey(GetKey());
    if (CallerGone()) return false;
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

// A target file that this transfer made and could not finish: it would show
// up in the other area as an orphan with the wrong contents. Only a regular
// file is removed.
void RemovePartialCopy(const std::string& target) {
  if (dos::FileExists(target)) dos::DeleteFile(target);
  dos::TakeIoResult();
}

// One transfer: the areas, the kinds the chosen lines had before it, and the
// way back after a failure.
class Transfer {
 public:
  Transfer(EditorState& state, int first, int last, const AreaRecord& source, AreaRecord& target,
           int targetNumber, bool keep, bool byRange)
      : state_(state),
        listing_(state.Listing),
        first_(first),
        last_(last),
        targetNumber_(targetNumber),
        keep_(keep),
        byRange_(byRange),
        target_(target),
        sourceDir_(DirectoryText(source)),
        targetDir_(DirectoryText(target)),
        names_(NamesFor(target.Folder(), "FILES", "$file$.bb$")) {
    for (int i = first_; i <= last_; ++i) {
      kindsBefore_.push_back(listing_.Slots[i] ? listing_.Slots[i]->Kind : EntryKind::None);
    }
  }

  int Run() {
    WorkInHand inHand([this] { GiveBackEntries(); });
    if (int result = MoveFiles(); result != 0) return result;
    if (int result = WriteNewList(); result != 0) return result;
    if (int result = PutListInPlace(); result != 0) return result;
    // The other area's FILES.BBS holds the lines now: nothing is given back.
    listInPlace_ = true;
    DropMovedEntries();
    if (!replaceFailure_.empty()) ShowErrorLine(replaceFailure_);
    return 0;
  }

  // When the caller goes while the transfer has entries in hand: before the
  // new list is in place every chosen line gets back what it was (once, as
  // after a failure); after it, the listing is marked changed, as the command
  // would on return, so that the lines that went leave this area's catalogue.
  void GiveBackEntries() {
    if (listInPlace_) {
      listing_.Changed = true;
    } else {
      RestoreEntries();
    }
  }


 private:
  FileEntry* EntryAt(int line) { return listing_.Slots[line].get(); }

  // Ends the transfer with a failure: the entries go back first (so that a
  // caller who hangs up at the message loses nothing), then the message.
  int Fail(int code, const std::string& text) {
    RestoreEntries();
    ShowErrorLine(text);
    return code;
  }

  // Phase 1: each chosen present entry or orphan has its file carried into
  // the target directory.
  int MoveFiles() {
    CopyBuffer buffer;
    for (int i = first_; i <= last_; ++i) {
      FileEntry* entry = EntryAt(i);
      if (entry == nullptr || !Chosen(*entry, byRange_)) continue;
      if (entry->Kind != EntryKind::Present && entry->Kind != EntryKind::Orphan) continue;

      bool tryRename = !keep_;
      bool copyNeeded = keep_;
      bool deleteSource = !keep_;
      const std::string source = sourceDir_ + entry->Name.str();
      const std::string target = targetDir_ + entry->Name.str();

      if (!dos::FileExists(target)) {
        entry->Kind = EntryKind::Transferred;
      } else if (ReplaceExisting(*entry, targetNumber_)) {
        dos::DeleteFile(target);
        dos::TakeIoResult();
        entry->Kind = EntryKind::Transferred;
        replaced_.insert(entry->Name.str());
      } else {
        tryRename = false;
        copyNeeded = false;
      }

      if (tryRename) {
        // Across drives the rename fails (17): the file is copied instead.
        if (!dos::RenameFile(source, target)) {
          copyNeeded = true;
          deleteSource = true;
        }
        dos::TakeIoResult();
      }
      if (copyNeeded) {
        if (int result = CopyFile(source, target, entry->FileTime, deleteSource, buffer); result != 0) {
          return result;
        }
      }
    }
    return 0;
  }

  int CopyFile(const std::string& source, const std::string& target, uint32_t fileTime, bool deleteSource,
               CopyBuffer& buffer) {
    dos::ByteFile in;
    dos::ByteFile out;
    if (!in.OpenRead(source)) return Fail(1, FailureText(source));
    if (!out.Create(target)) return Fail(2, FailureText(target));
    for (;;) {
      const long count = in.Read(buffer.Data(), buffer.Size());
      if (count < 0) return FailCopy(source, target, out);
      if (count == 0) break;
      if (!out.Write(buffer.Data(), static_cast<std::size_t>(count))) return FailCopy(target, target, out);
    }
    dos::TakeIoResult();
    out.SetTime(fileTime);
    dos::TakeIoResult();
    if (!in.Close()) ShowErrorLine(FailureText(source));
    // When the source goes, its copy (and its name in the directory) must be
    // on stable storage first.
    if (!out.Close(/*durable=*/deleteSource)) {
      const std::string text = FailureText(target);
      RemovePartialCopy(target);
      return Fail(4, text);
    }
    if (deleteSource) {
      dos::SyncDirectory(targetDir_);
      dos::DeleteFile(source);
    }
    dos::TakeIoResult();
    return 0;
  }

  // A read or write failure while copying: the partial copy goes.
  int FailCopy(const std::string& failing, const std::string& target, dos::ByteFile& out) {
    const std::string text = FailureText(failing);
    out.Close();
    dos::TakeIoResult();
    RemovePartialCopy(target);
    return Fail(3, text);
  }

  // An incomplete temporary list is removed: it would be an orphan of the
  // other area. One that could not be made is not this transfer's.
  int FailList(int code, const std::string& text, dos::TextReader& oldList, dos::TextWriter& list,
               bool made = true) {
    if (oldList.IsOpen()) oldList.Close();
    if (list.IsOpen()) list.Close();
    dos::TakeIoResult();
    if (made) RemovePartialCopy(names_.temporary);
    return Fail(code, text);
  }

  // A line of the old list that names a file this transfer replaced: the
  // file's new line takes its place, so that the other area's catalogue does
  // not list one file twice (the later line would load as Missing).
  bool DescribesAReplacedFile(const std::string& line) const {
    if (replaced_.empty() || IsCommentLine(line)) return false;
    FileEntry parsed;
    ParseCatalogueLine(line, parsed);
    return replaced_.contains(parsed.Name.str());
  }

  // Copies lines of the old list until its end, or (head) until a line that
  // begins with "-*-" has been copied. 0, or the text of the failure.
  bool CopyOldLines(dos::TextReader& oldList, dos::TextWriter& list, bool head, std::string& failure) {
    std::string line;
    for (;;) {
      if (!oldList.ReadLine(line, kCatalogueLineLength)) {
        const int code = dos::TakeIoResult();
        if (code == 0) return true;  // the end of the old list
        dos::SetIoResult(code);
        failure = FailureText(names_.catalogue);
        return false;
      }
      if (DescribesAReplacedFile(line)) continue;
      if (!list.WriteLine(line)) {
        failure = FailureText(names_.temporary);
        return false;
      }
      if (head && line.starts_with("-*-")) return true;
    }
  }

  // Phase 2: the old list's head, the new lines, its tail and the Ctrl-Z go
  // to the temporary list.
  int WriteNewList() {
    dos::TextReader oldList;
    old_ = oldList.Open(names_.catalogue);
    dos::TakeIoResult();

    dos::TextWriter list;
    if (!list.Create(names_.temporary)) {
      return FailList(5, FailureText(names_.temporary), oldList, list, /*made=*/false);
    }

    std::string failure;
    if (old_ && !CopyOldLines(oldList, list, /*head=*/true, failure)) return FailList(6, failure, oldList, list);

    bool carry = true;
    for (int i = first_; i <= last_; ++i) {
      FileEntry* entry = EntryAt(i);
      if (entry == nullptr || !Chosen(*entry, byRange_)) continue;
      std::string line;
      if (entry->Kind == EntryKind::Comment) {
        if (!carry) continue;
        line = entry->Text.str();
        if (!keep_) entry->Kind = EntryKind::Transferred;
      } else if (entry->Kind == EntryKind::Transferred) {
        carry = true;
        const bool orphan = entry->Description == kOrphanDescription;
        if (keep_) entry->Kind = orphan ? EntryKind::Orphan : EntryKind::Present;
        line = FileLineOf(entry->Name, orphan ? std::string_view() : std::string_view(entry->Description));
      } else {
        // A missing file, or one left in place: the comments after it stay.
        carry = false;
        continue;
      }
      if (!list.WriteLine(line)) return FailList(7, FailureText(names_.temporary), oldList, list);
    }

    if (old_ && !CopyOldLines(oldList, list, /*head=*/false, failure)) return FailList(7, failure, oldList, list);
    if (old_) oldList.Close();
    dos::TakeIoResult();

    if (settings.WriteEof && !list.Write(std::string(1, kCtrlZ))) {
      return FailList(7, FailureText(names_.temporary), oldList, list);
    }
    if (!list.Close(/*durable=*/true)) return FailList(8, FailureText(names_.temporary), oldList, list);
    return 0;
  }

  // Remembers the first failure of a step of the replace; a delete that finds
  // no file (no backup yet) is none.
  void NoteReplaceStep(const std::string& fileName, bool missingIsFine) {
    const int code = dos::TakeIoResult();
    if (code == dos::kOk || (missingIsFine && code == dos::kFileNotFound)) return;
    if (replaceFailure_.empty()) replaceFailure_ = fileName + IoErrorMessage(code);
  }

  // Every spelling of the backup name goes (each delete finds one).
  void DeleteBackup() {
    for (int spellings = 0; spellings < 8 && dos::DeleteFile(names_.backup); ++spellings) {
    }
    NoteReplaceStep(names_.backup, /*missingIsFine=*/true);
  }

  // Phase 3: the old list becomes FILES.BAK (the first time in this run), or
  // goes; the temporary list takes its name. The first FILES.BAK of the run is
  // kept by later transfers: it holds the catalogue as it was before the
  // program first changed it.
  int PutListInPlace() {
    if (settings.NoBak) {
      DeleteBackup();
      if (old_) {
        dos::DeleteFile(names_.catalogue);
        NoteReplaceStep(names_.catalogue, false);
      }
    } else if (!target_.BackupMade) {
      DeleteBackup();
      bool kept = true;
      if (old_) {
        kept = dos::RenameFile(names_.catalogue, names_.backup, dos::NewName::AsGiven);
        NoteReplaceStep(names_.catalogue, false);
      }
      if (kept) target_.BackupMade = true;
    } else if (old_) {
      dos::DeleteFile(names_.catalogue);
      NoteReplaceStep(names_.catalogue, false);
    }

    if (!PutInPlace(target_.Folder(), names_)) {
      // The new list stays complete in "$file$.bb$"; the entries stay here
      // until a FILES.BBS holds their lines.
      const std::string text = FailureText(names_.temporary);
      RestoreEntries();
      if (!replaceFailure_.empty()) ShowErrorLine(replaceFailure_);
      ShowErrorLine(text);
      return kTransferListNotInPlace;
    }
    dos::TakeIoResult();
    return 0;
  }

  // Phase 4: the entries that went to the other area leave the listing.
  void DropMovedEntries() {
    for (int i = first_; i <= last_; ++i) {
      FileEntry* entry = EntryAt(i);
      if (entry != nullptr && entry->Kind == EntryKind::Transferred) listing_.Slots[i].reset();
    }
    CompactListing(state_);
  }

  // After a failure: every chosen line goes back to what it was. A copied
  // file is still here. A moved file that is still in this directory keeps
  // its entry; one that has already gone to the other area leaves a Missing
  // entry with its description here (the other area's FILES.BBS does not
  // list it), and an orphan that has gone leaves nothing, as it was in no
  // catalogue.
  void RestoreEntries() {
    if (restored_) return;
    restored_ = true;
    bool dropped = false;
    for (int i = first_; i <= last_; ++i) {
      FileEntry* entry = EntryAt(i);
      const EntryKind before = kindsBefore_[static_cast<std::size_t>(i - first_)];
      if (entry == nullptr || entry->Kind == before) continue;
      if (keep_ || before == EntryKind::Comment || dos::FileExists(sourceDir_ + entry->Name.str())) {
        entry->Kind = before;
      } else if (before == EntryKind::Present) {
        entry->Kind = EntryKind::Missing;
        entry->Size = 0;
        entry->FileTime = 0;
        entry->DateText = "";
        state_.RedrawPage = true;
      } else {
        listing_.Slots[i].reset();
        dropped = true;
      }
    }
    if (dropped) {
      CompactListing(state_);
      state_.RedrawPage = true;
    }
  }

  EditorState& state_;
  AreaListing& listing_;
  const int first_;
  const int last_;
  const int targetNumber_;
  const bool keep_;
  const bool byRange_;
  AreaRecord& target_;
  const std::string sourceDir_;
  const std::string targetDir_;
  const CatalogueNames names_;
  std::vector<EntryKind> kindsBefore_;
  std::set<std::string> replaced_;  // names of files in the target that were replaced
  bool restored_ = false;
  bool listInPlace_ = false;  // the new list has become the other area's FILES.BBS
  bool old_ = false;  // the target had a FILES.BBS that could be read
  std::string replaceFailure_;
};

}  // namespace

int TransferEntries(EditorState& state, int first, int last, int source, int target, bool keep, bool byRange) {
  AreaRecord* from = state.Areas.Area(source);
  AreaRecord* to = state.Areas.Area(target);
  // Without both areas there is no directory to write a list into: nothing
  // is touched.
  if (from == nullptr || to == nullptr) return 5;
  if (first < 1) first = 1;
  if (last > state.Listing.Count) last = state.Listing.Count;
  if (first > last) return 0;
  return Transfer(state, first, last, *from, *to, target, keep, byRange).Run();
}

void ShowErrorLine(const std::string& text) {
  GotoXY(1, 24);
  ClearEol();
  SetColor(Error);
  Write(text);
  Write("   press any key...");
  SetColor(Special);
  WaitForAnyKey();
}

}  // namespace kvl
