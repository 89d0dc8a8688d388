// What text from files may send to a terminal: colour codes, and every other
// ESC as "."; and the plain form of words repeated in messages.
#include <gtest/gtest.h>

#include "file_text_cases.h"
#include "support/screen.h"
#include "term/shown_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

TEST(FileTextTest, OnlyColourCodesReachTheRemoteCaller) {
  for (const test::FileTextCase& c : test::FileTextCases()) {
    EXPECT_EQ(ColorCodesOnly(c.text), c.sent) << testing::PrintToString(c.text);
    EXPECT_EQ(test::RunWithKeys("", [&] { Write(c.text); }), c.sent) << testing::PrintToString(c.text);
  }
  // A single character is a text of its own; NUL (which no command line
  // carries to the local test) is a control byte like the others.
  EXPECT_EQ(test::RunWithKeys("", [] {
              WriteChar('\x1b');
              Write("[6n");
              WriteChar('\0');
              WriteChar('\a');
            }),
            ".[6n..");
}

TEST(FileTextTest, TheScreensOwnControlBytesGoOutAsTheyAre) {
  EXPECT_EQ(test::RunWithKeys("", [] {
              Write("ab");
              WriteBackspaces(2);
              WriteBell();
              WriteLn();
              WriteBackspaces(0);
            }),
            "ab\b\b\a\r\n");
}

// Lines for standard output and error: no C0 or C1 control, in either form,
// whatever the locale's output is; other UTF-8 passes on UTF-8 output.
TEST(FileTextTest, PrintableLinesHoldNoControls) {
  struct Case {
    std::string line, utf8, other;
  };
  const std::vector<Case> cases = {
      {"plain", "plain", "plain"},
      {"\xc2\x9d" "0;PWNED\xc2\x9c", ".0;PWNED.", "\xc2.0;PWNED\xc2."},  // OSC as UTF-8
      {"\x9b" "6n \x9d" "0;T\x9c \x90q\x9c", ".6n .0;T. .q.", ".6n .0;T. .q."},  // raw C1
      {"\xc2\x80\xc2\x9f\xc2\xa0", "..\xc2\xa0", "\xc2.\xc2.\xc2\xa0"},  // U+0080, U+009F, U+00A0
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2.. \xf0..."},  // e acute, a dash, an emoji
      // Forms a lenient decoder might take for C1: overlong, cut short.
      {"\xe0\x82\x9b" "x", "\xe0..x", "\xe0..x"},
      {"\xc1\x9b", "\xc1.", "\xc1."},
      {"\xe2\x80", "\xe2.", "\xe2."},
      {"\xc2\xc2\x9b", "\xc2.", "\xc2\xc2."},
      // CP437 frames and letters from 160 on pass as bytes.
      {"\xc9\xcd\xbb \xa0", "\xc9\xcd\xbb \xa0", "\xc9\xcd\xbb \xa0"},
      {std::string("c0\x01\x07\x1b[6n\x7f\0", 10), "c0...[6n..", "c0...[6n.."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintableLine(c.line, true), c.utf8) << testing::PrintToString(c.line);
    EXPECT_EQ(PrintableLine(c.line, false), c.other) << testing::PrintToString(c.line);
    // Showing a shown line again changes nothing.
    EXPECT_EQ(PrintableLine(c.utf8, true), c.utf8) << testing::PrintToString(c.line);
  }
}

TEST(FileTextTest, ControlBytesAsDots) {
  EXPECT_EQ(ControlBytesAsDots(std::string("a\x1b]0;x\x07\r\n\t\x7f\0z\xc9", 14)), "a.]0;x......z\xc9");
  EXPECT_EQ(ControlBytesAsDots("C:\\FILES\\NEW"), "C:\\FILES\\NEW");
}

}  // namespace
}  // namespace kvl
