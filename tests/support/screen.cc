// The screen test harness: libvterm as the caller's terminal, the scripted
// remote terminal, and the program run as a door.
#include "support/screen.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>

#include "term/cp437.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl::test {

// Built from a character list because a C string would end at the leading zero: Ext(72) is the two
// bytes 0 and 72.
std::string Ext(uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// PC colours have blue in bit 0 and red in bit 2, ANSI the other way round. The mask drops the
// bright bit, which BoldOfPc reports: 12 becomes 4 and then ANSI 1, with bold true.
int AnsiOfPc(int pcColor) {
  static const int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pcColor & 7];
}

bool BoldOfPc(int pcForeground) { return pcForeground >= 8; }

// ---------------------------------------------------------------- VtScreen

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

// The CP437 byte a Unicode character stands for (the remote output is CP437;
// the harness hands libvterm UTF-8 so that bytes 128..159 are characters, not
// C1 controls, as on a caller's ANSI-BBS terminal).
char Cp437OfCodepoint(uint32_t codepoint) {
  // libvterm gives 0 for a cell nothing was written to; it reads as a blank.
  if (codepoint == 0) return ' ';
  if (codepoint < 128) return static_cast<char>(codepoint);
  // Built on the first call and kept for later ones. Table entry i belongs to byte 128 + i.
  static const std::map<uint32_t, char> reverse = [] {
    std::map<uint32_t, char> result;
    const auto& table = kvl::Cp437Utf8Table();
    for (int i = 0; i < 128; ++i) {
      const std::string& utf8 = table[i];
      if (utf8.empty()) continue;
      // Decode the (at most three byte) UTF-8 form.
      uint32_t cp = 0;
      // The lead byte gives the top bits and each later byte adds six. For E2 95 94: 2, then 0x95,
      // then 0x2554.
      unsigned char lead = static_cast<unsigned char>(utf8[0]);
      if (lead < 0x80) cp = lead;
      else if (lead < 0xE0) cp = lead & 0x1F;
      else if (lead < 0xF0) cp = lead & 0x0F;
      else cp = lead & 0x07;
      for (std::size_t j = 1; j < utf8.size(); ++j) cp = (cp << 6) | (utf8[j] & 0x3F);
      result[cp] = static_cast<char>(128 + i);
    }
    return result;
  }();
  auto it = reverse.find(codepoint);
  // A character outside the table shows as "?", so a test cannot tell it from a real question
  // mark.
  return it == reverse.end() ? '?' : it->second;
}

// Gives an ANSI index 0..7, or -1 for the default colour and for an RGB value not in the first 16
// palette entries. The flag foreground only selects which default is tested.
int ColorIndex(VTerm* vt, VTermColor color, bool foreground) {
  // Tested first, because a default colour also carries an ordinary colour value and would
  // otherwise be reported as that.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  // Bright entries fold onto their base colour: 9 becomes 1. Brightness is not kept here; At
  // reports the bold attribute on its own.
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx & 7;
  // An RGB colour: the palette entry it equals.
  VTermState* state = vterm_obtain_state(vt);
  VTermScreen* screen = vterm_obtain_screen(vt);
  for (int i = 0; i < 16; ++i) {
    VTermColor entry;
    vterm_state_get_palette_color(state, i, &entry);
    // Both sides must be in RGB form before their components can be compared.
    vterm_screen_convert_color_to_rgb(screen, &entry);
    if (entry.rgb.red == color.rgb.red && entry.rgb.green == color.rgb.green &&
        entry.rgb.blue == color.rgb.blue) {
      return i & 7;
    }
  }
  return -1;
}

}  // namespace

// Defined here so that the header needs no libvterm types. Only vt is owned; screen belongs to it
// and goes when vt is freed.
struct VtScreen::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  Wire wire = Wire::Cp437;
};

VtScreen::VtScreen(Wire wire) : impl_(std::make_unique<Impl>()) {
  impl_->wire = wire;
  impl_->vt = vterm_new(kRows, kCols);
  // Set for both wires, since Feed turns CP437 into UTF-8 before libvterm sees it.
  vterm_set_utf8(impl_->vt, 1);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  vterm_screen_reset(impl_->screen, 1);
}

VtScreen::~VtScreen() { vterm_free(impl_->vt); }

void VtScreen::Feed(std::string_view bytes) {
  if (impl_->wire == Wire::Utf8) {
    vterm_input_write(impl_->vt, bytes.data(), bytes.size());
  } else {
    // Each CP437 byte is a whole character, so the output may be cut into Feed calls at any byte.
    const std::string utf8 = kvl::Cp437ToUtf8(bytes);
    vterm_input_write(impl_->vt, utf8.data(), utf8.size());
  }
  vterm_screen_flush_damage(impl_->screen);
}

// Positions are 1-based here and 0-based in libvterm: column 80 of row 25 is asked for as row 24,
// column 79. Outside the screen the result is a blank cell in default colours, not an error.
Cell VtScreen::At(int col, int row) const {
  Cell result;
  VTermScreenCell cell;
  VTermPos pos{row - 1, col - 1};
  if (row < 1 || row > kRows || col < 1 || col > kCols || !vterm_screen_get_cell(impl_->screen, pos, &cell)) {
    return result;
  }
  result.ch = Cp437OfCodepoint(cell.chars[0]);
  result.fg = ColorIndex(impl_->vt, cell.fg, true);
  result.bg = ColorIndex(impl_->vt, cell.bg, false);
  result.bold = cell.attrs.bold != 0;
  return result;
}

std::string VtScreen::Row(int row) const {
  std::string text;
  for (int col = 1; col <= kCols; ++col) text += At(col, row).ch;
  return text;
}

std::string VtScreen::RowTrimmed(int row) const {
  std::string text = Row(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int VtScreen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

int VtScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

std::string VtScreen::Dump() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    out += Row(row) + "|\n";
    // The marker gets a line of its own below the cursor's row: at column 5 it is four blanks and
    // "^".
    if (row == CursorRow()) out += std::string(CursorCol() - 1, ' ') + "^\n";
  }
  return out;
}

// Collects all differing rows before it reports, and the failure does not end the test. Rows past
// 25 read as blank, so an expected text there fails while an empty one passes.
void ExpectRows(const VtScreen& screen, int firstRow, const std::vector<std::string>& rows) {
  bool same = true;
  std::string diff;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int row = firstRow + static_cast<int>(i);
    std::string expected = rows[i];
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    std::string actual = screen.RowTrimmed(row);
    if (actual != expected) {
      same = false;
      diff += "row " + std::to_string(row) + ": expected \"" + expected + "\"\n        got \"" + actual +
              "\"\n";
    }
  }
  if (!same) ADD_FAILURE() << diff << "screen:\n" << screen.Dump();
}

}  // namespace kvl::test
