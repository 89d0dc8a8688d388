// Moves or copies chosen entries and their files into another area. A
// transfer finishes or is undone. The names are settled first (a file of the
// same name that the operator chose to replace set aside), then the other
// area's FILES.BBS is rebuilt through "$file$.bb$" with the new lines after
// its first "-*-" line and put in place in one step, and only then do the
// files go (a rename within one drive, a copy otherwise): every file is
// described at every moment in the catalogue of the area it is in. Then the
// transfer is final: the sources of copied moves and the files set aside go,
// and moved entries leave the listing. After a failure every file goes back
// where it was, the other area's catalogue to what it was, and every entry
// to what it was.
#include "editor/commands/transfer.h"

#include <cstddef>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "editor/commands/kill.h"
#include "editor/core/page_display.h"
#include "editor/core/work_in_hand.h"
#include "platform/byte_file.h"
#include "platform/file_ops.h"
#include "platform/file_stamp.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/stop_check.h"
#include "platform/text_file.h"
#include "records/settings.h"
#include "store/area_confinement.h"
#include "store/catalogue_format.h"
#include "store/catalogue_replacement.h"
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
// How often the other area's list is made again when another program keeps
// writing its catalogue meanwhile.
constexpr int kListAttempts = 3;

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
  const std::string question = " already exists in Area " + std::to_string(target) + "  Replace it? (y/n) ";
  Write(NameInMessage(ShownName(entry), 79 - question.size()) + question);
  for (;;) {
    const uint8_t key = UpperKey(GetKey());
    if (CallerGone()) return false;
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

// What phase 1 did to one file, so that it can be finished or undone.
struct FileStep {
  std::string source;        // the file in this area
  std::string target;        // the file in the other area
  bool renamed = false;      // moved by a rename (else copied)
  bool made = false;         // the copy's file was made in the other area, under a hidden name
  std::string hidden;        // that name
  bool placed = false;       // the copy, whole and on stable storage, has taken its own name
  dos::SeenFile copied;      // the source as the copy read it
  bool sourceGoes = false;   // a copied move: the source goes when the transfer is final
  std::string setAside;      // the other area's old file of that name, set aside ("" none)
  uint32_t fileTime = 0;     // the entry's file date, for a copy
};

// What one transfer is asked to do.
struct TransferAsked {
  int first;  // the lines first..last of the listing
  int last;
  const AreaRecord& source;
  AreaRecord& target;
  int targetNumber;
  bool keep;     // a copy; else a move
  bool byRange;  // every line of the range; else its marked lines
};

// One transfer: the areas, the kinds the chosen lines had before it, what
// was done to the files, and the way back after a failure.
class Transfer {
 public:
  Transfer(EditorState& state, const TransferAsked& asked)
      : state_(state),
        listing_(state.Listing),
        targetNumber_(asked.targetNumber),
        keep_(asked.keep),
        byRange_(asked.byRange),
        target_(asked.target),
        sourceDir_(DirectoryText(asked.source)),
        targetDir_(DirectoryText(asked.target)),
        names_(NamesFor(asked.target.Folder(), "FILES", "$file$.bb$")) {
    // The chosen lines are found once: the phases go through them alone, not
    // through every line of a large area again.
    for (int i = asked.first; i <= asked.last; ++i) {
      const FileEntry* entry = listing_.Slots[i].get();
      if (entry == nullptr || !Chosen(*entry, byRange_)) continue;
      chosen_.push_back(i);
      kindsBefore_.push_back(entry->Kind);
    }
  }

  int Run() {
    WorkInHand inHand([this] { GiveBackEntries(); });
    // The other area's catalogue describes the files before they arrive, and
    // this area's describes them until they have gone: at every moment each
    // file is described in the catalogue of the area it is in.
    if (int result = ChooseFiles(); result != kTransferDone) return result;
    if (int result = WriteNewList(); result != kTransferDone) return result;
    if (int result = PutListInPlace(); result != kTransferDone) return result;
    listPut_ = true;
    if (int result = CarryFiles(); result != kTransferDone) return result;
    // The files and the other area's FILES.BBS are there: nothing goes back.
    listInPlace_ = true;
    FinishFiles();
    DropMovedEntries();
    if (!replaceFailure_.empty()) ShowErrorLine(replaceFailure_);
    return kTransferDone;
  }

 private:
  // When the caller goes while the transfer has entries in hand: before the
  // new list is in place every file and every chosen line goes back to what
  // it was (once, as after a failure); after it, the listing is marked
  // changed, as the command would on return, so that the lines that went
  // leave this area's catalogue.
  void GiveBackEntries() {
    if (listInPlace_) {
      listing_.Changed = true;
    } else {
      Undo();
    }
  }

  FileEntry* EntryAt(int line) { return listing_.Slots[line].get(); }

  // Ends the transfer with a failure: everything goes back first (so that a
  // caller who hangs up at the message loses nothing), then the message.
  int Fail(int code, const std::string& text) {
    Undo();
    ShowErrorLine(text);
    return code;
  }

  // Phase 1: each chosen present entry or orphan whose name is free in the
  // other directory (or whose file there the operator chose to replace, set
  // aside now) is to go; its file is carried once the other area's list is
  // in place.
  int ChooseFiles() {
    for (const int i : chosen_) {
      FileEntry* entry = EntryAt(i);
      if (entry == nullptr) continue;
      if (entry->Kind != EntryKind::Present && entry->Kind != EntryKind::Orphan) continue;

      // The file keeps its name as it is spelled on disk.
      const std::string name(WrittenName(*entry));
      FileStep step;
      step.source = sourceDir_ + name;
      step.target = targetDir_ + name;
      step.fileTime = entry->FileTime;
      // No file can go into a directory that is gone; nothing is written.
      if (steps_.empty() && !dos::DirectoryExists(target_.Folder().size() == 2 ? targetDir_ : target_.Folder())) {
        dos::SetIoResult(dos::kPathNotFound);
        return Fail(kTransferTargetNotMade, FailureText(step.target));
      }
      // A name that exists in any form (a file, a link, a dangling link) is
      // never written over in silence (and the rename or copy that follows
      // never replaces one that came since).
      if (dos::NameTaken(step.target)) {
        if (!ReplaceExisting(*entry, targetNumber_)) continue;
        if (!dos::SetAside(step.target, step.setAside)) return Fail(kTransferTargetNotMade, FailureText(step.target));
        replaced_.insert(entry->Name.str());
      }
      entry->Kind = EntryKind::Transferred;
      steps_.push_back(step);
    }
    return kTransferDone;
  }

  // Phase 4: each file goes into the other directory. A move tries the
  // rename first (neither it nor a copy ever replaces a name); a copy, or a
  // move across drives (the rename fails with 17), copies the file.
  int CarryFiles() {
    CopyBuffer buffer;
    for (FileStep& step : steps_) {
      dos::ByteFile out;
      bool renamed = false;
      bool made = false;
      std::string madeFailure;
      Carry(step, out, renamed, made, madeFailure);
      if (renamed) {
        step.renamed = true;
        continue;
      }
      step.sourceGoes = !keep_;
      step.made = made;
      if (int result = CopyFile(step, out, madeFailure, step.fileTime, buffer); result != kTransferDone) return result;
    }
    return kTransferDone;
  }

  // Renames the file (a move within one drive) or, where that fails, makes
  // the file of its copy (out); true when either succeeded. A failed
  // creation leaves its message in failure.
  // A copy is written under a hidden name in the other directory and takes
  // its own name only when it is whole and on stable storage, so that a kill
  // never leaves part of a file under a real name.
  bool Carry(FileStep& step, dos::ByteFile& out, bool& renamed, bool& made, std::string& failure) {
    if (MayRename()) {
      renamed = dos::RenameFile(step.source, step.target, dos::NewName::AsGiven);
      dos::TakeIoResult();
      if (renamed) return true;
    }
    // The name was free (or set aside) when the names were settled; the
    // rename that puts the copy under it never replaces one that came since.
    step.hidden = dos::NewHiddenName(targetDir_);
    made = out.Create(step.hidden, dos::NewName::AsGiven);
    failure = made ? std::string() : FailureText(step.target);
    return made;
  }

  // A move renames its files when both areas are on one drive; between two
  // drives a rename fails (as between two devices) and the files are copied.
  bool MayRename() const {
    return !keep_ && !sourceDir_.empty() && !targetDir_.empty() && UpperKey(static_cast<uint8_t>(sourceDir_[0])) ==
                                                                     UpperKey(static_cast<uint8_t>(targetDir_[0]));
  }

  // Copies the source into out, the file made for it (when it could not be
  // made, madeFailure tells why, reported once the source is known to be
  // readable).
  int CopyFile(FileStep& step, dos::ByteFile& out, const std::string& madeFailure, uint32_t fileTime,
               CopyBuffer& buffer) {
    const std::string& source = step.source;
    dos::ByteFile in;
    // Without sysop rights no file outside the offered areas is read: the
    // source is opened, then judged on what was opened, so a linked file
    // whose target lies outside them (swapped in at any moment) is not
    // copied.
    if (!in.OpenRead(source, CallerReach())) {
      const std::string text = FailureText(source);
      CloseUnfinished(out);
      return Fail(kTransferSourceUnread, text);
    }
    if (!out.IsOpen()) return Fail(kTransferTargetNotMade, madeFailure);
    for (;;) {
      // Told to end (SIGTERM, a hang-up) in the middle of a large file: the
      // half copy goes, then the end comes, which gives back the entries in
      // hand and writes the area back.
      if (dos::StopRequested()) {
        CloseUnfinished(out);
        dos::RemoveOwnFile(step.hidden);
        dos::TakeIoResult();
        dos::CheckForStop();
        return Fail(kTransferCopyFailed, FailureText(step.target));
      }
      const long count = in.Read(buffer.Data(), buffer.Size());
      if (count < 0) return FailCopy(source, out);
      if (count == 0) break;
      if (!out.Write(buffer.Data(), static_cast<std::size_t>(count))) return FailCopy(step.target, out);
    }
    dos::TakeIoResult();
    out.SetTime(fileTime);
    dos::TakeIoResult();
    step.copied = in.Seen();
    in.Close();
    dos::TakeIoResult();
    // The copy must be on stable storage before it takes its name (never
    // replacing one) and before the transfer can be final.
    if (!out.Close(/*durable=*/true)) return Fail(kTransferCopyNotFinished, FailureText(step.target));
    if (!dos::RenameFile(step.hidden, step.target, dos::NewName::AsGiven)) {
      return Fail(kTransferCopyNotFinished, FailureText(step.target));
    }
    step.placed = true;
    return kTransferDone;
  }

  // A copy's file that will not be written: closed before Undo removes it.
  static void CloseUnfinished(dos::ByteFile& out) {
    if (out.IsOpen()) out.Close();
    dos::TakeIoResult();
  }

  // A read or write failure while copying: the partial copy goes (Undo).
  int FailCopy(const std::string& failing, dos::ByteFile& out) {
    const std::string text = FailureText(failing);
    out.Close();
    dos::TakeIoResult();
    return Fail(kTransferCopyFailed, text);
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
  // begins with "-*-" has been copied. The new list takes the line end of the
  // old one's first line. False with the text of the failure.
  bool CopyOldLines(dos::TextReader& oldList, dos::TextWriter& list, bool head, std::string& failure) {
    std::string line;
    for (;;) {
      if (!oldList.ReadLine(line, CatalogueLineLength())) {
        const int code = dos::TakeIoResult();
        if (code == 0) return true;  // the end of the old list
        dos::SetIoResult(code);
        failure = FailureText(names_.catalogue);
        return false;
      }
      line.resize(CountedLength(line));
      list.SetLineEnd(StyleFor(oldList.FirstLineEnd()).lineEnd);
      if (DescribesAReplacedFile(line)) continue;
      if (!list.WriteLine(line)) {
        failure = FailureText(names_.temporary);
        return false;
      }
      if (head && line.starts_with("-*-")) return true;
    }
  }

  // Opens the other area's catalogue. A missing one is no failure (the new
  // list is then the whole catalogue); one that exists but cannot be read
  // ends the transfer, or its lines would be lost.
  bool OpenOldList(dos::TextReader& oldList, std::string& failure) {
    old_ = oldList.Open(names_.catalogue);
    const int code = dos::TakeIoResult();
    if (old_) {
      oldList.ReadLinesPastCtrlZ();
      oldList.LimitTo(dos::CatalogueByteLimit(settings.MaxFbbsEntries));
    }
    if (old_ || code == dos::kFileNotFound) return true;
    dos::SetIoResult(code);
    failure = FailureText(names_.catalogue);
    return false;
  }

  // A failure while the temporary list is written: it is taken back.
  int FailList(int code, const std::string& text, dos::TextWriter& list) {
    list.Abort();
    return Fail(code, text);
  }

  // Phase 2: the old list's head, the new lines, its tail and the Ctrl-Z go
  // to the temporary list.
  int WriteNewList() {
    // A list written again (the catalogue changed meanwhile) carries the
    // same comment lines again.
    for (std::size_t k = 0; k < chosen_.size(); ++k) {
      FileEntry* entry = EntryAt(chosen_[k]);
      if (entry != nullptr && kindsBefore_[k] == EntryKind::Comment) entry->Kind = EntryKind::Comment;
    }
    // The old list stays open until the transfer ends: a transfer that fails
    // after its list was put in place puts the old one back from it.
    oldList_ = std::make_unique<dos::TextReader>();
    dos::TextReader& oldList = *oldList_;
    std::string failure;
    if (!OpenOldList(oldList, failure)) return Fail(kTransferOldListUnread, failure);

    dos::TextWriter list;
    if (!CreateTemporary(names_, list)) return Fail(kTransferListNotMade, FailureText(names_.temporary));

    if (old_ && !CopyOldLines(oldList, list, /*head=*/true, failure)) return FailList(kTransferOldListUnread, failure, list);

    bool carry = true;
    for (const int i : chosen_) {
      FileEntry* entry = EntryAt(i);
      if (entry == nullptr) continue;
      std::string line;
      if (entry->Kind == EntryKind::Comment) {
        if (!carry) continue;
        line = entry->Text.str();
        if (!keep_) entry->Kind = EntryKind::Transferred;
      } else if (entry->Kind == EntryKind::Transferred) {
        carry = true;
        // A name that would read back as a comment line cannot be listed:
        // the file arrives in the other area as an orphan.
        if (!ListableName(entry->Name)) continue;
        const bool orphan = entry->Description == kOrphanDescription;
        line = FileLineOf(WrittenName(*entry), orphan ? std::string_view() : std::string_view(entry->Description));
      } else {
        // A missing file, or one left in place: the comments after it stay.
        carry = false;
        continue;
      }
      if (!list.WriteLine(line)) return FailList(kTransferListNotWritten, FailureText(names_.temporary), list);
    }

    if (old_ && !CopyOldLines(oldList, list, /*head=*/false, failure)) return FailList(kTransferListNotWritten, failure, list);
    // What the catalogue was when it was read: it must still be that when
    // the new list takes its place.
    listOrigin_ = dos::FileOrigin{};
    if (old_ && oldList.ReadRest()) {
      listOrigin_ = oldList.ReadOrigin();
    } else if (old_) {
      listOrigin_.stamp.exists = true;  // unknown: never taken for unchanged
      listOrigin_.stamp.modifiedNs = -1;
      listOrigin_.digest = ~oldList.RawDigest();
    }
    dos::TakeIoResult();

    if (StyleFor(oldList.FirstLineEnd()).ctrlZ && !list.Write(std::string(1, kCtrlZ))) {
      return FailList(kTransferListNotWritten, FailureText(names_.temporary), list);
    }
    if (!list.Close(/*durable=*/true)) return FailList(kTransferListNotClosed, FailureText(names_.temporary), list);
    writtenList_ = list.WrittenOrigin();
    return kTransferDone;
  }

  // After a failure once the new list is in place: the other area's
  // catalogue becomes what it was again (its old bytes, from the old list
  // held open; none when there was none). Only the list this transfer
  // wrote, untouched since, is taken back: a catalogue another program has
  // written meanwhile keeps its lines (the ones for files that did not come
  // then load as Missing there).
  void WithdrawList() {
    if (dos::CompareWithOrigin(names_.catalogue, writtenList_) != dos::FileChange::Unchanged) return;
    target_.BackupMade = backupMadeBefore_;
    if (!old_) {
      dos::RemoveOwnFile(names_.catalogue);
      dos::TakeIoResult();
      return;
    }
    CatalogueNames names = NamesFor(target_.Folder(), "FILES", "$file$.bb$");
    dos::TextWriter out;
    if (!CreateTemporary(names, out)) {
      dos::TakeIoResult();
      return;
    }
    out.LeaveOutDigest();
    char bytes[64 * 1024];
    bool whole = true;
    for (uint64_t at = 0; at < listOrigin_.length && whole;) {
      const long count = oldList_->ReadBytesAt(at, bytes, sizeof bytes);
      whole = count > 0 && out.Write(std::string_view(bytes, static_cast<std::size_t>(count)));
      at += count > 0 ? static_cast<uint64_t>(count) : 0;
    }
    if (!whole || !out.Close(/*durable=*/true) || !PutInPlace(names)) out.Abort();
    dos::TakeIoResult();
  }

  // Phase 3: the old list becomes FILES.BAK (the first time in this run, and
  // without leaving the area without a FILES.BBS), then the temporary list
  // takes its name in one step. The first FILES.BAK of the run is kept by
  // later transfers: it holds the catalogue as it was before the program
  // first changed it.
  int PutListInPlace() {
    // Another program (the BBS's upload processor) wrote the catalogue while
    // the list was made: the list is made again from what is there now, so
    // that nothing it wrote is lost.
    for (int attempt = 1; dos::CompareWithOrigin(names_.catalogue, listOrigin_) != dos::FileChange::Unchanged;
         ++attempt) {
      dos::RemoveOwnFile(names_.written);
      dos::TakeIoResult();
      if (attempt == kListAttempts) {
        dos::SetIoResult(dos::kAccessDenied);
        return Fail(kTransferOldListUnread, FailureText(names_.catalogue));
      }
      if (int result = WriteNewList(); result != kTransferDone) return result;
    }
    if (settings.NoBak || !target_.BackupMade) {
      std::string failedName;
      if (!KeepBackup(names_, &failedName) && replaceFailure_.empty()) {
        replaceFailure_ = FailureText(failedName);
      }
    }
    backupMadeBefore_ = target_.BackupMade;
    std::string backupFailed;
    if (!PutInPlace(names_, &backupFailed)) return Fail(kTransferListNotInPlace, FailureText(names_.temporary));
    if (!backupFailed.empty() && replaceFailure_.empty()) {
      dos::SetIoResult(dos::kAccessDenied);
      replaceFailure_ = FailureText(backupFailed);
    }
    if (!settings.NoBak) target_.BackupMade = true;
    return kTransferDone;
  }

  // Phase 5: the transfer is final. A copied move's source goes (its copy is
  // on stable storage, and so is the other area's directory); the files the
  // operator chose to replace go.
  void FinishFiles() {
    bool synced = false;
    for (const FileStep& step : steps_) {
      if (step.sourceGoes) {
        if (!synced) dos::SyncDirectory(targetDir_);
        synced = true;
        // The source as the copy found it: it is not looked for again.
        dos::DeleteSeenFile(step.copied);
      }
      if (!step.setAside.empty()) dos::RemoveOwnFile(step.setAside);
      dos::TakeIoResult();
    }
  }

  // Phase 6: the entries that went to the other area leave the listing; a
  // copy's entries are Present again, or Orphan where their description is
  // "Orphan".
  void DropMovedEntries() {
    for (const int i : chosen_) {
      FileEntry* entry = EntryAt(i);
      if (entry == nullptr || entry->Kind != EntryKind::Transferred) continue;
      if (keep_) {
        entry->Kind = entry->Description == kOrphanDescription ? EntryKind::Orphan : EntryKind::Present;
      } else {
        listing_.Slots[i].reset();
      }
    }
    CompactListing(state_);
  }

  // After a failure, or when the caller goes before the transfer is final:
  // every file goes back where it was, newest first (a copy made is removed,
  // a renamed file renamed back, a file set aside given its name again), and
  // every chosen line gets back its kind. A file that cannot be brought back
  // leaves its line Missing here (an orphan that went leaves none): it is in
  // the other area's directory, not in its catalogue.
  void Undo() {
    if (undone_) return;
    undone_ = true;
    // The files first: each goes back to the area whose catalogue still
    // describes it; then the other area's list.
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      if (step->renamed) {
        dos::RenameFile(step->target, step->source, dos::NewName::AsGiven);
      } else if (step->made) {
        // The copy, under its own name or still hidden.
        dos::RemoveOwnFile(step->placed ? step->target : step->hidden);
      }
      dos::TakeIoResult();
      if (!step->setAside.empty()) dos::RenameFile(step->setAside, step->target, dos::NewName::AsGiven);
      dos::TakeIoResult();
    }
    if (listPut_) WithdrawList();
    RestoreEntries();
  }

  void RestoreEntries() {
    bool dropped = false;
    for (std::size_t k = 0; k < chosen_.size(); ++k) {
      const int i = chosen_[k];
      FileEntry* entry = EntryAt(i);
      const EntryKind before = kindsBefore_[k];
      if (entry == nullptr || entry->Kind == before) continue;
      if (keep_ || before == EntryKind::Comment || dos::FileExists(sourceDir_ + std::string(WrittenName(*entry)))) {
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
  const int targetNumber_;
  const bool keep_;
  const bool byRange_;
  AreaRecord& target_;
  const std::string sourceDir_;
  const std::string targetDir_;
  CatalogueNames names_;
  std::vector<int> chosen_;              // the chosen lines, in order
  std::vector<EntryKind> kindsBefore_;  // the kind each chosen line had
  std::vector<FileStep> steps_;
  std::set<std::string> replaced_;  // names of files in the target that were replaced
  bool undone_ = false;
  bool listPut_ = false;      // the new list has become the other area's FILES.BBS
  bool listInPlace_ = false;  // ... and the files are there: the transfer is final
  bool old_ = false;          // the target had a FILES.BBS that could be read
  dos::FileOrigin listOrigin_;  // the target's FILES.BBS as the list was made from it
  std::unique_ptr<dos::TextReader> oldList_;  // that FILES.BBS, held open
  dos::FileOrigin writtenList_;  // the new list as it was written
  bool backupMadeBefore_ = false;  // the target's BackupMade before the list was put in place
  std::string replaceFailure_;
};

}  // namespace

int TransferEntries(EditorState& state, int first, int last, int source, int target, bool keep, bool byRange) {
  AreaRecord* from = state.Areas.Area(source);
  AreaRecord* to = state.Areas.Area(target);
  // Without both areas there is no directory to write a list into: nothing
  // is touched.
  if (from == nullptr || to == nullptr) return kTransferListNotMade;
  if (first < 1) first = 1;
  if (last > state.Listing.Count) last = state.Listing.Count;
  if (first > last) return kTransferDone;
  // Each directory is read once for all the names of the transfer.
  dos::LookupScope scope;
  return Transfer(state, {first, last, *from, *to, target, keep, byRange}).Run();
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
