// The FILES.BBS writer: the listing goes to a temporary file, which replaces
// the catalogue only when it is complete and on stable storage.
#include "store/files_bbs_writer.h"

#include "records/settings.h"
#include "platform/text_file.h"
#include "store/catalogue_format.h"
#include "store/catalogue_names.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// Lines are gathered and handed to the file in blocks of this size.
constexpr std::size_t kOutputBlock = 65535;

// True (and the message at the cursor) when the last file operation failed.
bool Failed(const char* label, const std::string& fileName) {
  std::string name, message;
  if (!IoErrorText(fileName, name, message)) return false;
  Write(label + name + message + " ");
  WriteLn();
  return true;
}

}  // namespace

void WriteFilesBbs(const AreaListing& listing, const std::string& folder, int& result) {
  result = 0;
  const CatalogueNames names = NamesFor(folder, "FILES", "$file$.$$$");
  std::string block;
  block.reserve(kOutputBlock);

  GotoXY(1, 10);
  SetColor(Error);

  dos::TextWriter out;
  const bool created = out.Create(names.temporary);
  if (Failed(" Open - ", names.temporary) || !created) {
    result = 1;
    SetColor(Normal);
    return;
  }

  std::string line;
  for (int n = 1; n <= listing.Count; ++n) {
    if (!CatalogueLineOf(listing.Entry(n), line)) continue;
    if (block.size() + line.size() + 2 > kOutputBlock && !block.empty()) {
      const bool written = out.Write(block);
      block.clear();
      if (Failed(" Write - ", names.temporary) || !written) {
        result = 2;
        return;
      }
    }
    block += line;
    block += "\r\n";
  }
  if (!block.empty()) {
    const bool written = out.Write(block);
    if (Failed(" Write - ", names.temporary) || !written) {
      result = 2;
      return;
    }
  }
  if (settings.WriteEof) {
    const bool written = out.Write(std::string(1, kCtrlZ));
    if (Failed(" EOF char - ", names.temporary) || !written) {
      result = 2;
      return;
    }
  }
  const bool closed = out.Close(/*durable=*/true);
  if (Failed(" Close - ", names.temporary) || !closed) {
    result = 3;
    return;
  }

  RetireCatalogue(names);
  if (!PutInPlace(folder, names)) {
    Failed(" Rename - ", names.temporary);
    result = 5;
  }
  SetColor(Normal);
}

}  // namespace kvl
