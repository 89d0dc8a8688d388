// The local terminal on a pty that is the probe's controlling terminal: what
// it leaves behind when it ends, its raw mode under signals, and what texts
// from files send to it.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "file_text_cases.h"

namespace kvl {
namespace {

// A guard against a hanging test run, not a timing check.
constexpr int kHangGuardMs = 30000;

class LocalPtyTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Starts the probe with a new pty of 80x25 as its controlling terminal;
  // texts are the probe's arguments.
  void Start(bool ignoreSigint, const char* term = "xterm-256color", const char* locale = "C.UTF-8",
             const std::vector<std::string>& texts = {}) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    ASSERT_EQ(openpty(&master_, &slave, nullptr, nullptr, &size), 0);
    std::fflush(nullptr);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(master_);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
      if (slave > 2) close(slave);
      if (ignoreSigint) signal(SIGINT, SIG_IGN);
      setenv("TERM", term, 1);
      setenv("LC_ALL", locale, 1);
      unsetenv("KVL_KEYWAIT_FD");
      std::vector<char*> args{const_cast<char*>(KVL_LOCAL_PROBE)};
      for (const std::string& text : texts) args.push_back(const_cast<char*>(text.c_str()));
      args.push_back(nullptr);
      execv(KVL_LOCAL_PROBE, args.data());
      _exit(127);
    }
    close(slave);
  }

  // Reads the probe's output until it holds `text` (true) or the probe has
  // closed the terminal (false).
  bool ReadUntil(const std::string& text) {
    while (output_.find(text) == std::string::npos) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, kHangGuardMs) <= 0) {
        ADD_FAILURE() << "the probe hangs; output so far: " << testing::PrintToString(output_);
        return false;
      }
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // EIO: the probe is gone
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  termios Mode() const {
    termios mode{};
    tcgetattr(master_, &mode);
    return mode;
  }

  int WaitForExit() {
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

// No alternate screen, CP437 shown as Unicode, and at the end the terminal's
// own colours and its cooked mode are back.
TEST_F(LocalPtyTest, LeavesTheTerminalInItsOwnColoursAndMode) {
  Start(false);
  ASSERT_TRUE(ReadUntil("keys:")) << output_;
  EXPECT_FALSE(Mode().c_lflag & (ECHO | ICANON));
  EXPECT_NE(output_.find("CP437: \u2554\u2550\u2557 \u2591\u2592\u2593 \u00a2"), std::string::npos);
  Type("q");
  EXPECT_FALSE(ReadUntil("the end that never comes"));
  EXPECT_EQ(WaitForExit(), 0);

  EXPECT_EQ(output_.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
  EXPECT_EQ(output_.find("\x1b[?47h"), std::string::npos) << "alternate screen";
  // After the last text only the terminal's own colours (sgr0, op) follow.
  const std::string reset = "\x1b(B\x1b[m\x1b[39;49m";
  std::size_t done = output_.find("probe done\r\n");
  ASSERT_NE(done, std::string::npos) << testing::PrintToString(output_);
  std::string tail = output_.substr(done + 12);
  ASSERT_FALSE(tail.empty());
  for (std::size_t at; (at = tail.find(reset)) != std::string::npos;) tail.erase(at, reset.size());
  EXPECT_EQ(tail, "") << testing::PrintToString(output_.substr(done));
  termios after = Mode();
  EXPECT_TRUE((after.c_lflag & ECHO) && (after.c_lflag & ICANON));
}

// Texts from files reach the operator's terminal with colour codes only.
TEST_F(LocalPtyTest, TextsFromFilesCarryOnlyColourCodes) {
  const std::vector<test::FileTextCase> cases = test::FileTextCases();
  std::vector<std::string> texts;
  for (const test::FileTextCase& c : cases) texts.push_back(c.text);
  Start(false, "xterm-256color", "C.UTF-8", texts);
  ASSERT_TRUE(ReadUntil("keys:")) << output_;
  std::size_t at = 0;
  for (const test::FileTextCase& c : cases) {
    at = output_.find("<<", at);
    ASSERT_NE(at, std::string::npos) << testing::PrintToString(c.text);
    const std::size_t end = output_.find(">>", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(output_.substr(at + 2, end - at - 2), c.sent) << testing::PrintToString(c.text);
    at = end;
  }
  Type("q");
  EXPECT_FALSE(ReadUntil("the end that never comes"));
  EXPECT_EQ(WaitForExit(), 0);
}

// A terminal that is not UTF-8 would take CP437 bytes 128 to 159 as the
// 8-bit forms of ESC [ and the other C1 controls: they are shown as ".".
// On a UTF-8 terminal they are their CP437 characters.
TEST_F(LocalPtyTest, C1BytesAreDotsOnATerminalThatIsNotUtf8) {
  Start(false, "xterm-256color", "C", {"\x9b" "6n \x9d" "0;T\x07 \x80\x9f\xa0\xc9"});
  ASSERT_TRUE(ReadUntil("keys:")) << output_;
  EXPECT_NE(output_.find("<<.6n .0;T. ..\xa0\xc9>>"), std::string::npos) << testing::PrintToString(output_);
  Type("q");
  EXPECT_FALSE(ReadUntil("the end that never comes"));
  EXPECT_EQ(WaitForExit(), 0);
}

// A signal the program was started with ignored stays ignored: the terminal
// keeps its raw mode and the program carries on.
TEST_F(LocalPtyTest, AnIgnoredSignalLeavesTheRawModeAlone) {
  Start(true);
  ASSERT_TRUE(ReadUntil("keys:")) << output_;
  kill(pid_, SIGINT);
  Type("a\n");
  ASSERT_TRUE(ReadUntil(" 97 10")) << testing::PrintToString(output_);
  ASSERT_FALSE(Mode().c_lflag & (ECHO | ICANON)) << "the terminal was given back";
  Type("q");
  EXPECT_FALSE(ReadUntil("the end that never comes"));
  EXPECT_EQ(WaitForExit(), 0);
}

// A terminal whose terminfo entry cannot place the cursor (TERM=dumb) is no
// local screen: the probe gets no terminal instead of drawing the screen as
// one garbled stream of text.
TEST_F(LocalPtyTest, ATerminalWithoutCursorControlIsNoLocalScreen) {
  Start(false, "dumb");
  EXPECT_FALSE(ReadUntil("keys:"));
  EXPECT_EQ(WaitForExit(), 2) << testing::PrintToString(output_);
  EXPECT_EQ(output_.find("KARVEL Utility"), std::string::npos) << testing::PrintToString(output_);
}

}  // namespace
}  // namespace kvl
