// The local terminal for real: the probe program runs in a tmux pane of
// 80x25, keys go in through tmux, and the pane's contents are read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace kvl {
namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

class LocalTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    tmux_ = "LC_ALL=C.UTF-8 tmux -u -f /dev/null -L kvltest-" + std::to_string(getpid()) + " ";
  }
  void TearDown() override {
    if (!tmux_.empty()) Shell(tmux_ + "kill-server 2>/dev/null");
  }
  std::string Capture(bool withColours = false) {
    return Shell(tmux_ + "capture-pane -p -J -S - " + (withColours ? "-e " : "") + "-t probe");
  }
  // Polls the pane until it shows `text`; a bounded number of tries with a
  // short pause between them.
  bool WaitFor(const std::string& text) {
    for (int tries = 0; tries < 400; ++tries) {
      if (Capture().find(text) != std::string::npos) return true;
      usleep(10000);
    }
    return false;
  }
  std::string tmux_;
};

TEST_F(LocalTmuxTest, ScreenColoursAndKeysInARealTerminal) {
  // The probe writes a text from a file that would set the pane's title and
  // ask for the cursor position (tmux would answer with keys).
  Shell(tmux_ + "new-session -d -x 80 -y 25 -s probe 'LC_ALL=C.UTF-8 " KVL_LOCAL_PROBE
                " \"$(printf \"\\033]2;PWNED\\007\\033[6n\")\"'");
  Shell(tmux_ + "set-option -t probe remain-on-exit on");
  ASSERT_TRUE(WaitFor("keys:")) << Capture();
  EXPECT_NE(Capture().find("<<.]2;PWNED..[6n>>"), std::string::npos) << Capture();
  EXPECT_NE(Shell(tmux_ + "display -p -t probe '#{pane_title}'"), "PWNED\n");

  std::string screen = Capture();
  EXPECT_EQ(screen.rfind("               KARVEL Utility  Version 5.10\n", 0), 0u) << screen;
  // CP437 frames and shades as their Unicode characters.
  EXPECT_NE(screen.find("CP437: \u2554\u2550\u2557 \u2591\u2592\u2593 \u00a2\n"), std::string::npos) << screen;
  // The Error pair: bright white (bold or the 16-colour form) on red.
  std::string colours = Capture(true);
  std::size_t errorLine = colours.find("error colours");
  ASSERT_NE(errorLine, std::string::npos);
  std::string before = colours.substr(colours.rfind('\n', errorLine) + 1, errorLine);
  EXPECT_NE(before.find("41m"), std::string::npos) << before;
  EXPECT_TRUE(before.find("97m") != std::string::npos || before.find("1m") != std::string::npos) << before;

  Shell(tmux_ +
        "send-keys -t probe Up F1 Home End PPage NPage IC DC Escape C-c C-Left C-Right M-n M-p BSpace "
        "F2 F3 F4 F5 F6 Left Right Down");
  const std::string expected =
      "keys: 0 72 0 59 0 71 0 79 0 73 0 81 0 82 0 83 27 3 0 115 0 116 0 49 0 25 8 "
      "0 60 0 61 0 62 0 63 0 64 0 75 0 77 0 80\n";
  EXPECT_TRUE(WaitFor(expected)) << Capture();

  // A lone Escape with nothing behind it.
  Shell(tmux_ + "send-keys -t probe Escape");
  EXPECT_TRUE(WaitFor(expected.substr(0, expected.size() - 1) + " 27\n")) << Capture();

  // q ends the probe; what it left on the screen stays (no alternate screen).
  Shell(tmux_ + "send-keys -t probe q");
  ASSERT_TRUE(WaitFor("probe done")) << Capture();
  for (int tries = 0; tries < 400 && Shell(tmux_ + "display -p -t probe '#{pane_dead}'") != "1\n"; ++tries) {
    usleep(10000);
  }
  EXPECT_EQ(Shell(tmux_ + "display -p -t probe '#{pane_dead}'"), "1\n");
  screen = Capture();
  EXPECT_NE(screen.find("KARVEL Utility  Version 5.10"), std::string::npos) << screen;
  EXPECT_NE(screen.find("error colours"), std::string::npos) << screen;
}

}  // namespace
}  // namespace kvl
