// The terminals without a screen: what the program writes, cut into plain
// lines, and the quiet batch export's form of them on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

TEST(LineTerminalTest, TextIsCutIntoPlainLines) {
  std::vector<std::string> lines;
  {
    auto terminal = MakeLineTerminal([&](const std::string& line) { lines.push_back(line); });
    terminal->Write("one\r\ntwo\rthree\n\r\n");
    terminal->SetColors(15, 4);
    terminal->Write("colour \x1b[1;31mcodes\x1b[0m and a bell\a dropped");
    terminal->GotoXY(1, 24);  // a new message starts a new line
    terminal->ClearEol();
    terminal->Write("typo\b\bpe");
    terminal->Flush();
    terminal->Write("control\x01 bytes\x7f\x1bX gone");
    terminal->ClearScreen();
    terminal->Write("at the end");
    EXPECT_EQ(terminal->GetKey(), 27);  // nothing waits for a key
    EXPECT_FALSE(terminal->KeyWaiting());
  }  // the last line goes out with the terminal
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "colour codes and a bell dropped",
                                             "type", "control bytes gone", "at the end"}));
}

TEST(LineTerminalTest, TheQuietTerminalWritesFailuresAsKarvelLines) {
  const int fd = memfd_create("quiet", 0);
  ASSERT_GE(fd, 0);
  // Standard error in a locale that is not UTF-8: no byte 128..159 at all.
  const char* oldLocale = std::getenv("LC_ALL");
  const std::string kept = oldLocale != nullptr ? oldLocale : "";
  setenv("LC_ALL", "C", 1);
  {
    auto terminal = MakeQuietTerminal(fd);
    // As the program writes a failure: a place, a colour, the text, a line end.
    terminal->GotoXY(1, 24);
    terminal->SetColors(15, 4);
    terminal->Write(" Write error - FULL.TXT disk write error - program stopped ");
    terminal->Write("\r\n");
    terminal->Write("   \r\n");  // blank lines are gaps, not failures
    terminal->GotoXY(1, 23);
    terminal->Write("7 is NOT a valid Area Number");
    terminal->Flush();
    // A word from the command line with C1 controls, raw and in UTF-8.
    terminal->Write("Unable to open C:\\\x9b" "6n\xc2\x9d" "0;T\xc2\x9c");
    terminal->Flush();
  }
  if (oldLocale != nullptr) {
    setenv("LC_ALL", kept.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  char buffer[512];
  const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
  close(fd);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
            "karvel: Write error - FULL.TXT disk write error - program stopped\n"
            "karvel: 7 is NOT a valid Area Number\n"
            "karvel: Unable to open C:\\.6n\xc2.0;T\xc2.\n");
}

}  // namespace
}  // namespace kvl
