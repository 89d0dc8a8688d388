// The DIR.BBS writer: the description goes to a temporary file that is then
// renamed into place. Shows nothing; the caller reports the code.
#include "store/dir_bbs_writer.h"

#include "records/settings.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "store/catalogue_format.h"
#include "store/catalogue_names.h"

namespace kvl {

void WriteDirBbs(const std::string& description, const std::string& folder, int& result) {
  result = 0;
  const CatalogueNames names = NamesFor(folder, "DIR", "$dir$.$$$");

  dos::TextWriter out;
  if (!out.Create(names.temporary) || dos::TakeIoResult() != 0) {
    result = 1;
  } else if (!out.WriteLine(description.substr(0, 70)) || dos::TakeIoResult() != 0) {
    result = 2;
  } else {
    bool ok = !settings.WriteEof || out.Write(std::string(1, kCtrlZ));
    ok = dos::TakeIoResult() == 0 && ok;
    ok = out.Close(/*durable=*/true) && ok;
    ok = dos::TakeIoResult() == 0 && ok;
    if (!ok) result = 3;
  }
  if (result != 0) {
    if (out.IsOpen()) out.Close();
    dos::TakeIoResult();
    if (!dos::DeleteFile(names.temporary)) result = 5;
    dos::TakeIoResult();
    return;
  }

  RetireCatalogue(names);
  if (!PutInPlace(folder, names)) result = 4;
  dos::TakeIoResult();
}

}  // namespace kvl
