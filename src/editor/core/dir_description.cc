// Ctrl-E: the area's one-line DIR.BBS description is edited in place on row
// 24 and shown in the header at once.
#include "editor/core/dir_description.h"

#include <string>

#include "records/settings.h"
#include "editor/core/field_editor.h"
#include "editor/core/header.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kDescriptionLength = 70;
constexpr std::size_t kHeaderLength = 79;

}  // namespace

void EditDirDescription(EditorState& state) {
  // Only an area list file and SYSTEMnn.BBS keep a description that the
  // area run can write back.
  if (settings.AreaSource != AreaSourceKind::ListFile &&
      settings.AreaSource != AreaSourceKind::SystemBbs) {
    return;
  }
  AreaListing& listing = state.Listing;
  std::string text = listing.DirDescription.str();
  EditField(text, kDescriptionLength);
  listing.DirDescription = text;
  listing.DirDescriptionChanged = true;

  state.HeaderText = AreaHeaderText(state).substr(0, kHeaderLength);
  DrawHeader(state);
  SetColor(Normal);
}

}  // namespace kvl
