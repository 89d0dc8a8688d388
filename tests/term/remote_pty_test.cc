// The remote caller on a terminal (a pty): raw mode for the run, and the
// terminal's own mode back on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

class RemotePtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &cooked_), 0);
    ASSERT_TRUE(cooked_.c_lflag & ECHO);
    ASSERT_TRUE(cooked_.c_lflag & ICANON);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  termios Mode() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }
  bool IsCooked() const {
    termios now = Mode();
    return now.c_lflag == cooked_.c_lflag && now.c_iflag == cooked_.c_iflag && now.c_oflag == cooked_.c_oflag;
  }
  std::string ReadMaster() {
    std::string out;
    char buffer[256];
    pollfd fd{master_, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  int master_ = -1;
  int slave_ = -1;
  termios cooked_{};
};

TEST_F(RemotePtyTest, RawForTheRunAndRestoredAfterIt) {
  {
    auto terminal = MakeRemoteTerminal(slave_, slave_);
    termios raw = Mode();
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    EXPECT_FALSE(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON));
    EXPECT_FALSE(raw.c_oflag & OPOST);

    // Keys byte by byte, no echo, Ctrl-C a key, CR not turned into LF.
    ASSERT_EQ(write(master_, "a\x03\r\x1b[A", 6), 6);
    EXPECT_EQ(terminal->GetKey(), 'a');
    EXPECT_EQ(terminal->GetKey(), 3);
    EXPECT_EQ(terminal->GetKey(), '\r');
    EXPECT_EQ(terminal->GetKey(), 0);
    EXPECT_EQ(terminal->GetKey(), 72);
    // A telnet Enter in one write is one key; a doorway-mode terminal's key
    // pair typed after an Enter is the pair (PgDn), not the letter Q.
    ASSERT_EQ(write(master_, "\r\0", 2), 2);
    EXPECT_EQ(terminal->GetKey(), '\r');
    ASSERT_EQ(write(master_, "\0Q", 2), 2);
    EXPECT_EQ(terminal->GetKey(), 0);
    EXPECT_EQ(terminal->GetKey(), 81);
    // Output unchanged: a line feed stays a line feed.
    terminal->Write("x\ny");
    terminal->GotoXY(2, 3);
    terminal->Flush();
    EXPECT_EQ(ReadMaster(), "x\ny\x1b[3;2H");

    // A child process gets the terminal in its normal state.
    terminal->Suspend();
    EXPECT_TRUE(IsCooked());
    terminal->Resume();
    EXPECT_FALSE(Mode().c_lflag & ECHO);
  }
  EXPECT_TRUE(IsCooked());
}

// A fatal signal while the program waits for a key: the terminal is given
// back before the process ends. SIGTERM is no fatal signal: it is the caller
// gone, so the key wait ends (with Escape) and the program goes on to its
// orderly end. The run is a child process.
TEST_F(RemotePtyTest, RestoredWhenTheProgramIsKilled) {
  for (int sig : {SIGTERM, SIGINT, SIGQUIT}) {
    // A signal this test run was started with ignored stays ignored in the
    // program too (a run in the background of a script ignores SIGINT).
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    if (now.sa_handler == SIG_IGN) continue;
    int sync[2];
    ASSERT_EQ(pipe(sync), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(sync[0]);
      setenv("KVL_KEYWAIT_FD", std::to_string(sync[1]).c_str(), 1);
      UseTerminal(MakeRemoteTerminal(slave_, slave_));
      const uint8_t key = GetKey();
      // The orderly end gives the terminal back (the exit hook).
      std::exit(CallerGone() && key == 27 ? 3 : 0);
    }
    close(sync[1]);
    char byte;
    ASSERT_EQ(read(sync[0], &byte, 1), 1);
    EXPECT_FALSE(Mode().c_lflag & ECHO) << "raw while the child waits";
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (sig == SIGTERM) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    }
    EXPECT_TRUE(IsCooked()) << "signal " << sig;
    close(sync[0]);
  }
}

TEST_F(RemotePtyTest, RestoredWhenTheProgramExits) {
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UseTerminal(MakeRemoteTerminal(slave_, slave_));
    Write("bye");
    std::exit(3);  // no destructor runs for the active terminal
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(IsCooked());
  EXPECT_EQ(ReadMaster(), "bye");  // flushed on the way out
}

}  // namespace
}  // namespace kvl
