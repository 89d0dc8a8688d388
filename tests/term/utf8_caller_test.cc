// A UTF-8 caller (UTF8 CALLER, switch W): the remote output of CP437 text as
// UTF-8 through libvterm in UTF-8 mode, and the caller's UTF-8 keys as CP437
// bytes, one key each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/settings.h"
#include "support/screen.h"
#include "term/cp437.h"
#include "term/input.h"
#include "term/key_decoder.h"
#include "term/terminal.h"

namespace kvl {
namespace {

using test::RunWithKeys;
using test::VtScreen;
using test::Wire;

class Utf8CallerTest : public ::testing::Test {
 protected:
  void SetUp() override { settings = Settings{}; }
  void TearDown() override { settings = Settings{}; }
};

// Writes a frame and a text in colours at a place, as the screens do.
void DrawText(const std::string& text) {
  SetColor(Border);
  GotoXY(1, 1);
  ClearEol();
  Write("\xc9\xcd\xcd\xbb");  // a frame corner: ╔══╗
  SetColor(Special);
  GotoXY(5, 3);
  Write(text);
  WriteLn();
}

TEST_F(Utf8CallerTest, TheScreenIsTheCp437CallersInUtf8) {
  const std::vector<std::string> texts = {
      "Caf\x82 \x81" "ber \xb0\xb1\xb2\xdb",             // Café über ░▒▓█
      "\xda\xc4\xbf \xb3 \xc0\xc4\xd9 \xcd\xba \x9b\x9c\x9d",  // ┌─┐ │ └─┘ ═║ ¢£¥ (155, 157: no C1 codes)
      "\x80\x87\x90 \xe1\xe3\xe4 \xf8\xfb\xfd \xff",        // Çç É ßπΣ °√² nbsp
      "plain ASCII",
      "escape \x1b[2J and bell \x07 stay dots",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string cp437 = RunWithKeys("", [&] { DrawText(text); });
    settings.Utf8Callers = true;
    const std::string utf8 = RunWithKeys("", [&] { DrawText(text); });
    settings.Utf8Callers = false;
    // Colours, cursor moves and the filter's dots unchanged: only the
    // characters 128 to 255 differ.
    EXPECT_EQ(utf8, Cp437ToUtf8(cp437));

    VtScreen caller(Wire::Utf8);
    caller.Feed(utf8);
    VtScreen bbsCaller;
    bbsCaller.Feed(cp437);
    EXPECT_EQ(caller.Dump(), bbsCaller.Dump());
    EXPECT_EQ(caller.RowTrimmed(1), "\xc9\xcd\xcd\xbb");
    EXPECT_EQ(caller.At(5, 3).fg, bbsCaller.At(5, 3).fg);
    EXPECT_EQ(caller.CursorRow(), 4);
  }
  // Local mode is not a caller: the switch changes nothing there.
  settings.Utf8Callers = true;
  settings.Local = true;
  EXPECT_FALSE(Utf8Caller());
}

// The keys GetKey gives for what the caller sends, as bytes.
std::string KeysOf(const std::string& sent) {
  std::string keys;
  RunWithKeys(sent, [&] {
    for (;;) {
      const uint8_t key = GetKey();
      if (CallerGone()) break;
      keys += static_cast<char>(key);
    }
  });
  return keys;
}

TEST_F(Utf8CallerTest, EachUtf8CharacterIsOneKey) {
  const std::string notCp437 = PcKey(scan::kNotCp437);
  struct Case {
    const char* label;
    std::string sent;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"accents", "Caf\xc3\xa9 \xc3\xbc" "ber", "Caf\x82 \x81" "ber"},
      {"blocks and frames", "\xe2\x96\x91\xe2\x96\x92\xe2\x96\x93\xe2\x96\x88\xe2\x95\x94", "\xb0\xb1\xb2\xdb\xc9"},
      {"Greek and signs", "\xc3\x9f\xcf\x80\xce\xa3\xc2\xb0\xe2\x88\x9a", "\xe1\xe3\xe4\xf8\xfb"},
      {"no CP437 form: euro, emoji, CJK", "\xe2\x82\xac\xf0\x9f\x98\x80\xe4\xb8\xad", notCp437 + notCp437 + notCp437},
      {"stray bytes", "a\x80" "b\xfe" "c\xc0\xaf", "a" + notCp437 + "b" + notCp437 + "c" + notCp437 + notCp437},
      {"a lead cut off by another key", "\xc3" "x", notCp437 + "x"},
      {"a lead at the end", "z\xc3", "z" + notCp437},
      {"keys stay keys", "\x1b[A\r\x7f" + std::string(1, '\0') + "K", PcKey(scan::kUp) + "\r\b" + PcKey(scan::kLeft)},
  };
  settings.Utf8Callers = true;
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.sent), c.keys) << c.label;
  // Off: the bytes come as they came.
  settings.Utf8Callers = false;
  EXPECT_EQ(KeysOf("Caf\xc3\xa9"), "Caf\xc3\xa9");
}

// The one-line prompts (find text, paths) take a UTF-8 caller's CP437
// characters too, echoed in UTF-8; one CP437 has not rings the bell; an
// extended key is what it was (its printable scan code typed).
TEST_F(Utf8CallerTest, PromptsTakeCp437Characters) {
  settings.Utf8Callers = true;
  std::string text;
  const std::string output = RunWithKeys("\xc3\xbc" "ber\xe2\x82\xac\xe2\x96\x91" + PcKey(scan::kLeft) + "\r", [&] {
    InputLine(text, 20);
  });
  EXPECT_EQ(text, "\x81" "ber\xb0K");
  EXPECT_EQ(output, "\xc3\xbc" "ber\a\xe2\x96\x91K");
}

}  // namespace
}  // namespace kvl
