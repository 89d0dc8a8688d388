// Checking the catalogues on disk before they are written back.
#include "store/write_back.h"

#include "platform/file_stamp.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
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
  if (reader.Open(NamesFor(folder, "DIR", "$dir$.$$$").catalogue)) reader.ReadLine(line, 70);
  // Takes the code of a failed open or read, so that a later check does not report it as its own.
  dos::TakeIoResult();
  return line;
}

}  // namespace

// A catalogue that only grew has its new lines merged into the listing first; one changed in
// another way is put to the user. If the write fails, the function returns with Origin as it was,
// so the next attempt compares against the same state.
void WriteBackFilesBbs(AreaListing& listing, const std::string& folder, int& result) {
  dos::LookupScope scope;
  const std::string catalogue = NamesFor(folder, "FILES", "$file$.$$$").catalogue;
  dos::FileChange change = dos::CompareWithOrigin(catalogue, listing.Origin);
  if (change == dos::FileChange::Grown) {
    // A negative count means the lines could not be merged, and the change is then handled like
    // any other, with the question. 0 goes on silently to the write; 3 shows "3 new lines".
    const int count = TakeInAppendedLines(listing, folder);
    if (count < 0) {
      change = dos::FileChange::Other;
    } else if (count > 0 && !CallerGone()) {
      NoteLinesTakenIn(count);
    }
  }
  CatalogueWrite how;
  if (change == dos::FileChange::Other) {
    const bool over = WriteOverIt("FILES.BBS changed meanwhile - write the listing over it? (y/n) ");
    // Either answer keeps both versions: Y saves the disk's catalogue as the backup, even under NO
    // BAK, and N writes the listing under the backup's name.
    how.keepBackup = over;
    how.asBackup = !over;
  }
  GotoXY(1, 10);
  dos::FileOrigin written;
  WriteFilesBbs(listing, folder, result, how, &written);
  if (result != 0) return;
  if (how.asBackup) {
    // The catalogue on disk stays, and so does what is known of it.
    listing.Changed = false;
    listing.Origin = dos::OriginOf(catalogue);
    return;
  }
  listing.Origin = written;
}

// With a null record there is no origin to compare, so the description is written without a
// question and nothing is remembered.
void WriteBackDirBbs(AreaRecord* record, const std::string& description, const std::string& folder, int& result) {
  dos::LookupScope scope;
  CatalogueWrite how;
  if (record != nullptr) {
    const std::string dirBbs = NamesFor(folder, "DIR", "$dir$.$$$").catalogue;
    // Growth counts as a change here too, since a single description has no lines to merge.
    if (dos::CompareWithOrigin(dirBbs, record->DirBbsOrigin) != dos::FileChange::Unchanged) {
      const bool over = WriteOverIt("DIR.BBS changed meanwhile - write the description over it? (y/n) ");
      how.keepBackup = over;
      how.asBackup = !over;
    }
  }
  dos::FileOrigin written;
  WriteDirBbs(description, folder, result, how, &written);
  if (result != 0 || record == nullptr) return;
  if (how.asBackup) {
    // The disk's version won, so the record takes over its description and its origin together.
    record->AreaDescription = DescriptionOnDisk(folder);
    record->DirBbsOrigin = dos::OriginOf(NamesFor(folder, "DIR", "$dir$.$$$").catalogue);
  } else {
    record->DirBbsOrigin = written;
  }
}

}  // namespace kvl
