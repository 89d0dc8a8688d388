// Checking the catalogues on disk before they are written back.
#include "store/write_back.h"

#include <memory>

#include "records/settings.h"
#include "platform/file_ops.h"
#include "platform/file_stamp.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
#include "store/area_confinement.h"
#include "store/catalogue_merge.h"
#include "store/catalogue_names.h"
#include "store/dir_bbs_writer.h"
#include "store/files_bbs_writer.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// Leaves the Special colour set, so that a key typed after the text keeps it; the callers put
// Normal back once they have their key.
void ShowOnRow24(const std::string& text) {
  GotoXY(1, 24);
  SetColor(Special);
  ClearEol();
  Write(text);
}

// Y or N to a question on row 24; a caller who has gone cannot answer, and
// the listing is written (the other version kept).
bool WriteOverIt(const std::string& question) {
  if (CallerGone()) return true;
  ShowOnRow24(question);
  for (;;) {
    const uint8_t key = GetKey();
    // Asked again after the key, because the caller can go during the wait; whatever GetKey
    // returned then does not count as an answer. Other keys just repeat the wait.
    if (CallerGone()) break;
    if (key == 'Y' || key == 'y') break;
    if (key == 'N' || key == 'n') {
      SetColor(Normal);
      return false;
    }
  }
  SetColor(Normal);
  return true;
}

void NoteLinesTakenIn(int count) {
  ShowOnRow24("FILES.BBS grew meanwhile: " + std::to_string(count) + (count == 1 ? " new line" : " new lines") +
              " taken in    press any key ... ");
  WaitForAnyKey();
  SetColor(Normal);
}

// The first line of a DIR.BBS ("" when it cannot be read).
std::string DescriptionOnDisk(const std::string& folder) {
  dos::TextReader reader;
  std::string line;
  if (reader.Open(NamesFor(folder, "DIR", "$dir$.$$$").catalogue, CallerReach())) {
    reader.LimitTo(dos::CatalogueByteLimit(settings.MaxFbbsEntries));
    reader.ReadLine(line, 70);
  }
  dos::TakeIoResult();
  return line;
}

}  // namespace

namespace {

// How often the catalogue is written again with lines that came while it was
// written: an appender that keeps writing into every catalogue just before it
// is replaced cannot keep the write-back going for ever.
constexpr int kMostRewrites = 100;

// FILES.BBS held open: the lines another program writes into it stay
// readable through the descriptor after the file has been replaced (as the
// backup, or unlinked under NO BAK).
class HeldCatalogue {
 public:
  explicit HeldCatalogue(const std::string& path) : path_(path) {}
  // Holds the file the name gives now (again, when the name has come to
  // give another file); false when there is none.
  bool Hold() {
    const dos::FileStamp now = dos::StampOf(path_);
    if (reader_ && reader_->IsOpen() && SameFile(reader_->Stamp(), now)) return true;
    reader_ = std::make_unique<dos::TextReader>();
    if (!now.exists) return false;
    // Without sysop rights a catalogue that has become a link out of the
    // areas is not held: nothing of it is read or taken in.
    const bool opened = reader_->Open(path_, CallerReach());
    dos::TakeIoResult();
    if (opened) reader_->ReadLinesPastCtrlZ();
    return opened;
  }
  // Takes over another held file (the catalogue just put in place).
  void TakeOver(HeldCatalogue& other) { reader_ = std::move(other.reader_); }
  dos::TextReader& File() { return *reader_; }
  bool IsOpen() const { return reader_ && reader_->IsOpen(); }
  // How the held file differs from what is known of it.
  dos::FileChange Against(const dos::FileOrigin& known, uint64_t& appendedAt) const {
    if (!IsOpen()) {
      appendedAt = 0;
      return known.stamp.exists ? dos::FileChange::Other : dos::FileChange::Unchanged;
    }
    return reader_->Against(known, appendedAt);
  }

 private:
  static bool SameFile(const dos::FileStamp& a, const dos::FileStamp& b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
  }
  std::string path_;
  std::unique_ptr<dos::TextReader> reader_;
};

// Lines added to the held catalogue since what the listing knows of it are
// taken in; the listing then knows the file as read. The count, or -1 when
// the change is one to ask about (the file is no longer an addition to what
// was known, or its lines do not fit).
int TakeInAddedLines(AreaListing& listing, const std::string& folder, HeldCatalogue& held) {
  uint64_t appendedAt = 0;
  const dos::FileChange change = held.Against(listing.Origin, appendedAt);
  if (change == dos::FileChange::Unchanged) return 0;
  if (change == dos::FileChange::Other) return -1;
  dos::FileOrigin read;
  const int count = TakeInAppendedLines(listing, folder, held.File(), listing.Origin, appendedAt, read);
  if (count >= 0) listing.Origin = read;
  return count;
}

// The catalogue this write-back replaced (held) may have had lines written
// into it until the moment it was replaced, by an appender that had opened
// it before: they are taken in and the catalogue is written again, until the
// catalogue replaced holds nothing new. The listing knows the file it wrote
// last (known).
void TakeInLinesWrittenMeanwhile(AreaListing& listing, const std::string& folder, HeldCatalogue& held,
                                 dos::FileOrigin replaced, int& result) {
  const std::string catalogue = NamesFor(folder, "FILES", "$file$.$$$").catalogue;
  for (int round = 0; round < kMostRewrites && held.IsOpen(); ++round) {
    // The catalogue now in place is held before the one replaced is looked
    // at: what is written into it from now on is found by the next round.
    HeldCatalogue written(catalogue);
    if (!written.Hold()) return;
    uint64_t appendedAt = 0;
    if (held.Against(replaced, appendedAt) != dos::FileChange::Grown) return;
    uint64_t writtenFrom = 0;
    if (written.Against(listing.Origin, writtenFrom) == dos::FileChange::Other) return;
    dos::FileOrigin read;
    const int count = TakeInAppendedLines(listing, folder, held.File(), replaced, appendedAt, read);
    if (count <= 0) return;
    replaced = listing.Origin;
    CatalogueWrite how;
    how.keepOldBackup = true;
    dos::FileOrigin origin;
    WriteFilesBbs(listing, folder, result, how, &origin);
    if (result != 0) return;
    listing.Origin = origin;
    held.TakeOver(written);
  }
}

}  // namespace

void WriteBackFilesBbs(AreaListing& listing, const std::string& folder, int& result) {
  dos::LookupScope scope;
  const std::string catalogue = NamesFor(folder, "FILES", "$file$.$$$").catalogue;
  HeldCatalogue held(catalogue);
  bool asked = false;
  bool noted = false;
  CatalogueWrite how;
  dos::FileOrigin written;
  dos::FileOrigin replaced;
  for (int attempt = 1;; ++attempt) {
    for (;;) {
      held.Hold();
      const int count = TakeInAddedLines(listing, folder, held);
      if (count > 0 && !noted && !CallerGone()) {
        // Lines that come while the note waits are looked for again.
        NoteLinesTakenIn(count);
        noted = true;
        continue;
      }
      // An area directory that is gone holds no catalogue to ask about: the
      // write fails at once, as a path not found.
      if (count < 0 && !asked && dos::DirectoryExists(folder)) {
        asked = true;
        const bool over = WriteOverIt("FILES.BBS changed meanwhile - write the listing over it? (y/n) ");
        how.keepBackup = over;
        how.asBackup = !over;
      }
      break;
    }
    // No catalogue at the last look: a FILES.BBS that another program makes
    // while the new one is written is not replaced but taken in.
    how.asNew = !held.IsOpen() && !asked && attempt < kMostRewrites && !dos::EntryExists(catalogue);
    GotoXY(1, 10);
    replaced = listing.Origin;
    WriteFilesBbs(listing, folder, result, how, &written);
    if (result != kFilesBbsAppeared) break;
  }
  if (result != 0) return;
  if (how.asBackup) {
    // The catalogue on disk stays, and so does what is known of it.
    listing.Changed = false;
    listing.Origin = dos::OriginOf(catalogue);
    return;
  }
  listing.Origin = written;
  // A catalogue changed otherwise is kept whole as the backup: only an
  // addition to what the listing knew is looked at again.
  if (!asked) TakeInLinesWrittenMeanwhile(listing, folder, held, replaced, result);
}

void WriteBackDirBbs(AreaRecord* record, const std::string& description, const std::string& folder, int& result) {
  dos::LookupScope scope;
  CatalogueWrite how;
  if (record != nullptr) {
    const std::string dirBbs = NamesFor(folder, "DIR", "$dir$.$$$").catalogue;
    if (dos::CompareWithOrigin(dirBbs, record->DirBbsOrigin) != dos::FileChange::Unchanged &&
        dos::DirectoryExists(folder)) {
      const bool over = WriteOverIt("DIR.BBS changed meanwhile - write the description over it? (y/n) ");
      how.keepBackup = over;
      how.asBackup = !over;
    }
  }
  dos::FileOrigin written;
  WriteDirBbs(description, folder, result, how, &written);
  if (result != 0 || record == nullptr) return;
  if (how.asBackup) {
    record->AreaDescription = DescriptionOnDisk(folder);
    record->DirBbsOrigin = dos::OriginOf(NamesFor(folder, "DIR", "$dir$.$$$").catalogue);
  } else {
    record->DirBbsOrigin = written;
  }
}

}  // namespace kvl
