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

TEST(FileTextTest, ControlBytesAsDots) {
  EXPECT_EQ(ControlBytesAsDots(std::string("a\x1b]0;x\x07\r\n\t\x7f\0z\xc9", 14)), "a.]0;x......z\xc9");
  EXPECT_EQ(ControlBytesAsDots("C:\\FILES\\NEW"), "C:\\FILES\\NEW");
}

}  // namespace
}  // namespace kvl
