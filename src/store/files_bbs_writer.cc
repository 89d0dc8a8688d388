// The FILES.BBS writer: the listing goes to a temporary file, which replaces
// the catalogue only when it is complete and on stable storage; the old
// catalogue stays in place until then, and after any failure.
#include "store/files_bbs_writer.h"

#include "records/settings.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
#include "store/catalogue_format.h"
#include "store/catalogue_replacement.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// True (and the message at the cursor) when the last file operation failed.
bool Failed(const char* label, const std::string& fileName) {
  std::string name, message;
  if (!IoErrorText(fileName, name, message)) return false;
  Write(label + name + message + " ");
  WriteLn();
  return true;
}

// Writes every line of the listing and the end of the file; 0, or the code
// of the step that failed (after its message). The temporary file is then
// taken back.
int WriteCatalogue(const AreaListing& listing, const CatalogueNames& names, dos::TextWriter& out) {
  const CatalogueStyle style = StyleFor(listing.LineEnd);
  out.SetLineEnd(style.lineEnd);
  std::string line;
  for (int n = 1; n <= listing.Count; ++n) {
    if (!CatalogueLineOf(listing.Entry(n), line)) continue;
    const bool written = out.WriteLine(line);
    if (Failed(" Write - ", names.temporary) || !written) return kFilesBbsWriteFailed;
  }
  const bool flushed = out.Flush();
  if (Failed(" Write - ", names.temporary) || !flushed) return kFilesBbsWriteFailed;
  if (style.ctrlZ) {
    const bool written = out.Write(std::string(1, kCtrlZ));
    if (Failed(" EOF char - ", names.temporary) || !written) return kFilesBbsWriteFailed;
  }
  const bool closed = out.Close(/*durable=*/true);
  if (Failed(" Close - ", names.temporary) || !closed) return kFilesBbsCloseFailed;
  return kFilesBbsWritten;
}

}  // namespace

void WriteFilesBbs(const AreaListing& listing, const std::string& folder, int& result, const CatalogueWrite& how,
                   dos::FileOrigin* written) {
  // The names of the catalogue, its backup and the temporary file are looked
  // up in one reading of the directory.
  dos::LookupScope scope;
  result = kFilesBbsWritten;
  CatalogueNames names = NamesFor(folder, "FILES", "$file$.$$$");
  if (how.asBackup) names.catalogue = names.backup;
  names.mustBeNew = how.asNew && !how.asBackup;

  GotoXY(1, 10);
  SetColor(Error);

  dos::TextWriter out;
  const bool created = CreateTemporary(names, out);
  if (Failed(" Open - ", names.temporary) || !created) {
    result = kFilesBbsNotCreated;
    SetColor(Normal);
    return;
  }
  result = WriteCatalogue(listing, names, out);
  if (result != kFilesBbsWritten) {
    out.Abort();
    return;
  }

  if (!how.asBackup && !how.keepOldBackup) {
    KeepBackup(names, nullptr, how.keepBackup);
    dos::TakeIoResult();
  }
  if (!PutInPlace(names)) {
    if (names.appeared) {
      dos::TakeIoResult();
      result = kFilesBbsAppeared;
    } else {
      Failed(" Rename - ", names.temporary);
      result = kFilesBbsNotInPlace;
    }
  } else if (written != nullptr) {
    *written = out.WrittenOrigin();
  }
  SetColor(Normal);
}

}  // namespace kvl
