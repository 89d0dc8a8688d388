// The DIR.BBS writer: the description goes to a temporary file that then
// replaces DIR.BBS in one step, the old one kept as DIR.BAK. Shows nothing;
// the caller reports the code.
#include "store/dir_bbs_writer.h"

#include "records/settings.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
#include "store/catalogue_format.h"
#include "store/catalogue_replacement.h"

namespace kvl {
namespace {

// The line end of the DIR.BBS in place ("" when there is none).
std::string LineEndOfOld(const std::string& catalogue) {
  dos::TextReader old;
  std::string line;
  if (old.Open(catalogue)) {
    old.LimitTo(dos::CatalogueByteLimit(settings.MaxFbbsEntries));
    old.ReadLine(line, 70);
  }
  dos::TakeIoResult();
  return old.FirstLineEnd();
}

}  // namespace

void WriteDirBbs(const std::string& description, const std::string& folder, int& result, const CatalogueWrite& how,
                 dos::FileOrigin* written) {
  dos::LookupScope scope;
  result = kDirBbsWritten;
  CatalogueNames names = NamesFor(folder, "DIR", "$dir$.$$$");
  if (how.asBackup) names.catalogue = names.backup;
  const CatalogueStyle style = StyleFor(LineEndOfOld(names.catalogue));

  dos::TextWriter out;
  if (!CreateTemporary(names, out)) {
    // A temporary file that could not be made cannot be removed either (and
    // a name that someone else's file took is never removed): the clean-up
    // failed too.
    dos::TakeIoResult();
    result = kDirBbsNotCleanedUp;
    return;
  }
  out.SetLineEnd(style.lineEnd);
  if (!out.WriteLine(description.substr(0, 70)) || dos::TakeIoResult() != 0) {
    result = kDirBbsWriteFailed;
  } else {
    bool ok = !style.ctrlZ || out.Write(std::string(1, kCtrlZ));
    ok = dos::TakeIoResult() == 0 && ok;
    ok = out.Close(/*durable=*/true) && ok;
    ok = dos::TakeIoResult() == 0 && ok;
    if (!ok) result = kDirBbsCloseFailed;
  }
  if (result != kDirBbsWritten) {
    if (!out.Abort()) result = kDirBbsNotCleanedUp;
    return;
  }

  if (!how.asBackup) {
    KeepBackup(names, nullptr, how.keepBackup);
    dos::TakeIoResult();
  }
  if (!PutInPlace(names)) {
    result = kDirBbsNotInPlace;
  } else if (written != nullptr) {
    *written = out.WrittenOrigin();
  }
  dos::TakeIoResult();
}

}  // namespace kvl
