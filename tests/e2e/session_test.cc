// The built program end to end: a caller's round trip from the menu into an
// area and back out; the caller hanging up in the menu and mid-editor (on
// pipes and on a pseudo-terminal); and the operator at a real terminal in
// local mode, under tmux.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "e2e_tree.h"
#include "support/screen.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

extern char** environ;

namespace kvl::test {
namespace {

constexpr int kCallerGone = 20;
const char kMenuPrompt[] = "enter: <Area #> to edit, <E>xpanded info, <S>end to a file or <Q>uit";

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { BuildSessionTree(bbs_); }

  std::map<std::string, std::string> Env(const std::string& options = "") const {
    std::map<std::string, std::string> env{{"KVLDRIVES", bbs_.DriveMap()}};
    env["KVLOPT"] = options;
    return env;
  }
  std::string StartDir() const { return bbs_.Host("BBS"); }

  TempBbs bbs_;
};

// The text of a row from a column (1-based) on; "" when the row is shorter.
std::string FromColumn(const std::string& row, std::size_t col) {
  return row.size() >= col ? row.substr(col - 1) : std::string();
}

bool ScreenShows(const VtScreen& screen, const std::string& text) {
  return screen.Dump().find(text) != std::string::npos;
}

// ------------------------------------------------------------------ on pipes

TEST_F(SessionTest, RoundTripThroughAnAreaLeavesAnUnchangedListingAlone) {
  const std::string before = bbs_.ReadFile("FILES/MAIN/FILES.BBS");
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.WaitForKeyWait());
  EXPECT_EQ(session.Screen().RowTrimmed(1), "               KARVEL Utility  Version 5.10");
  EXPECT_EQ(session.Screen().RowTrimmed(3), "   1= MAIN        2= EMPTY       3= NEW");
  EXPECT_EQ(session.Screen().RowTrimmed(22), kMenuPrompt);
  // The heap figure in bytes: with the default words it always fits.
  const std::string options = session.Screen().RowTrimmed(24);
  const std::string heap = "Remote  Sysop  Esc=~  useEOF  heap=";
  ASSERT_EQ(options.rfind(heap, 0), 0u) << options;
  EXPECT_GT(options.size(), heap.size()) << options;
  EXPECT_EQ(options.find_first_not_of("0123456789", heap.size()), std::string::npos) << options;

  ASSERT_TRUE(session.Send("1\r"));
  EXPECT_TRUE(ScreenShows(session.Screen(), "FILE01.ZIP")) << session.Screen().Dump();
  EXPECT_FALSE(ScreenShows(session.Screen(), "FILE25.ZIP"));
  // PgDn as a doorway-mode terminal sends it, in a read of its own.
  ASSERT_TRUE(session.Send(kPgDn));
  EXPECT_TRUE(ScreenShows(session.Screen(), "FILE25.ZIP")) << session.Screen().Dump();
  EXPECT_TRUE(ScreenShows(session.Screen(), "GONE.ZIP"));

  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(session.Screen().RowTrimmed(22), kMenuPrompt) << session.Screen().Dump();
  EXPECT_EQ(bbs_.ReadFile("FILES/MAIN/FILES.BBS"), before);
  EXPECT_FALSE(bbs_.Exists("FILES/MAIN/FILES.BAK"));

  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(FromColumn(session.Screen().Row(8), 14).rfind("KARVEL Utility  -  5.10", 0), 0u)
      << session.Screen().Dump();
  EXPECT_EQ(session.Screen().CursorRow(), 20);
}

// Ctrl-L draws the whole screen again at any key wait: the menu's prompt, the
// editor's command key and the field editor; the key itself changes nothing.
TEST_F(SessionTest, CtrlLDrawsTheScreenAgainAtEveryKeyWait) {
  ProgramSession session({}, Env(), StartDir());
  const std::vector<std::string> steps = {"", "1\r", "E", "\x12 and more"};
  ASSERT_TRUE(session.WaitForKeyWait());
  for (const std::string& keys : steps) {
    if (!keys.empty()) {
      ASSERT_TRUE(session.Send(keys));
    }
    const std::string before = session.Screen().Dump();
    const std::size_t written = session.Output().size();
    ASSERT_TRUE(session.Send("\x0c"));
    const std::string repaint = session.Output().substr(written);
    EXPECT_EQ(session.Screen().Dump(), before) << "after " << testing::PrintToString(keys);
    // The whole screen went out again: its first and last rows included.
    EXPECT_NE(repaint.find(session.Screen().RowTrimmed(1).substr(15)), std::string::npos) << keys;
    EXPECT_GE(repaint.size(), 25u * 80u) << keys;
  }
  ASSERT_TRUE(session.Send("\r"));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  // The description typed in the field holds no Ctrl-L.
  const std::string catalogue = bbs_.ReadFile("FILES/MAIN/FILES.BBS");
  EXPECT_NE(catalogue.find(" and more\r\n"), std::string::npos) << catalogue;
  EXPECT_EQ(catalogue.find('\x0c'), std::string::npos);
}

TEST_F(SessionTest, EmptyAreaShowsThePlaceholderAndWritesNothing) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("2\r"));
  EXPECT_TRUE(ScreenShows(session.Screen(), " New FILES.BBS - No Files Found")) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_FALSE(bbs_.Exists("FILES/EMPTY/FILES.BBS"));
  EXPECT_FALSE(bbs_.Exists("FILES/EMPTY/files.bbs"));
}

// A line inserted in an empty area makes the placeholder the first line of
// the new catalogue.
TEST_F(SessionTest, InsertingInAnEmptyAreaWritesThePlaceholderFirst) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("2\r"));
  ASSERT_TRUE(session.Send("I"));
  EXPECT_TRUE(ScreenShows(session.Screen(), "insert Before or After current line? ")) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("A"));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(bbs_.ReadFile("FILES/EMPTY/FILES.BBS"), " New FILES.BBS - No Files Found\r\n\r\n\x1a");
}

// With the SYSTEMnn.BBS source an area description edited with Ctrl-E goes to
// the area's DIR.BBS when the area is left, and the menu shows it from then on.
TEST(SystemBbsSessionTest, EditedDescriptionIsWrittenToDirBbsAndShownInTheMenu) {
  TempBbs bbs;
  bbs.WriteFile("BBS/SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\ONE"));
  bbs.WriteFile("FILES/ONE/DIR.BBS", DirBbsText("Old"));
  bbs.WriteFile("FILES/ONE/A.ZIP", "a");
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", ""}}, bbs.Host("BBS"));
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send("\x05"));    // Ctrl-E: the description in the field
  ASSERT_TRUE(session.Send("\x12 new"));  // Ctrl-R to its end, then typed
  ASSERT_TRUE(session.Send("\r"));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(bbs.ReadFile("FILES/ONE/DIR.BBS"), "Old new\r\n\x1a");
  EXPECT_EQ(bbs.ReadFile("FILES/ONE/DIR.BAK"), DirBbsText("Old"));
  ASSERT_TRUE(session.Send("E"));
  ASSERT_TRUE(session.Send("1\r"));
  EXPECT_EQ(session.Screen().RowTrimmed(24), "Old new") << session.Screen().Dump();
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

// Ctrl-A adopts every orphan it can, and says once why one stays: a line
// for "@NOTE.TXT" would read back as a comment.
TEST_F(SessionTest, AnOrphanThatCannotBeAdoptedIsExplained) {
  bbs_.WriteFile("FILES/NEW/@NOTE.TXT", "note");
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("3\r"));
  ASSERT_TRUE(session.Send("\x01"));
  EXPECT_EQ(session.Screen().RowTrimmed(24),
            "@NOTE.TXT not adopted: it would read back as a comment  press any key ...")
      << session.Screen().Dump();
  ASSERT_TRUE(session.Send(" "));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"),
            "LISTED.ZIP   Listed upload\r\nSTRAY1.ZIP   \r\nSTRAY2.ZIP   \r\n\x1a");
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

// Under ADOPT ALL (switch A) the load adopts every orphan it can; when the
// editor first shows the area it says once why one stays. An area without
// such an orphan shows no note.
TEST_F(SessionTest, UnderAdoptAllAnOrphanThatCannotBeAdoptedIsExplainedOnce) {
  bbs_.WriteFile("FILES/NEW/@NOTE.TXT", "note");
  ProgramSession session({"A"}, Env(), StartDir());
  ASSERT_TRUE(session.Send("1\r"));
  const std::string context = session.Screen().RowTrimmed(24);
  EXPECT_EQ(context.find("not adopted"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  ASSERT_TRUE(session.Send("3\r"));
  EXPECT_EQ(session.Screen().RowTrimmed(24),
            "@NOTE.TXT not adopted: it would read back as a comment  press any key ...")
      << session.Screen().Dump();
  EXPECT_NE(session.Screen().RowTrimmed(4).find("STRAY1.ZIP"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send(" "));
  EXPECT_EQ(session.Screen().RowTrimmed(24).find("not adopted"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"),
            "LISTED.ZIP   Listed upload\r\nSTRAY1.ZIP   \r\nSTRAY2.ZIP   \r\n\x1a");
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

TEST_F(SessionTest, HangingUpInTheMenuEndsWithCallerGone) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.WaitForKeyWait());
  EXPECT_EQ(session.HangUp(), kCallerGone);
}

TEST_F(SessionTest, HangingUpAtTheTempAreaPromptEndsWithCallerGone) {
  ProgramSession session({}, Env(), StartDir());
  // Slot 5 is one of the empty TEMP slots after the three areas.
  ASSERT_TRUE(session.Send("5\rSCRA"));
  EXPECT_NE(session.Screen().RowTrimmed(24).find("Path for TEMP Area 5: SCRA"), std::string::npos)
      << session.Screen().Dump();
  EXPECT_EQ(session.HangUp(), kCallerGone);
  EXPECT_FALSE(bbs_.Exists("BBS/SCRA"));
}

TEST_F(SessionTest, HangingUpMidEditorWritesTheChangedListingBack) {
  // ADOPT ALL adopts the two orphans at load: the listing is changed.
  ProgramSession session({}, Env("A"), StartDir());
  ASSERT_TRUE(session.Send("3\r"));
  EXPECT_TRUE(ScreenShows(session.Screen(), "STRAY2.ZIP")) << session.Screen().Dump();
  EXPECT_EQ(session.HangUp(), kCallerGone);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"),
            "LISTED.ZIP   Listed upload\r\nSTRAY1.ZIP   \r\nSTRAY2.ZIP   \r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BAK"), "LISTED.ZIP   Listed upload\r\n\x1a");
}

// ---------------------------------------------------- on a pseudo-terminal

// The program as a door on a pseudo-terminal that is its controlling
// terminal: closing the master side is the caller hanging up (the program
// gets SIGHUP and its reads fail).
class PtySession {
 public:
  PtySession(const std::map<std::string, std::string>& env, const std::string& dir) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
      return;
    }
    const std::string slave = ptsname(master_);
    int sync[2];
    if (pipe2(sync, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      if (env.count(name) == 0 && name != "KVL_KEYWAIT_FD") envStrings.push_back(text);
    }
    for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
    envStrings.push_back("KVL_KEYWAIT_FD=" + std::to_string(sync[1]));
    std::vector<char*> envp;
    for (std::string& text : envStrings) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string binary = KARVEL_BINARY;
    char* argv[] = {binary.data(), nullptr};

    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
      if (fd < 0) _exit(126);
      dup2(fd, STDIN_FILENO);
      dup2(fd, STDOUT_FILENO);
      if (fd > STDOUT_FILENO) close(fd);
      fcntl(sync[1], F_SETFD, 0);
      if (chdir(dir.c_str()) != 0) _exit(126);
      execve(argv[0], argv, envp.data());
      _exit(127);
    }
    close(sync[1]);
    sync_ = sync[0];
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~PtySession() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (sync_ >= 0) close(sync_);
  }

  // Waits (at most timeoutMs) for the next key wait; false when there was none.
  bool WaitForKeyWait(int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
      if (left <= 0) return false;
      pollfd fds[2] = {{sync_, POLLIN, 0}, {master_, POLLIN, 0}};
      if (poll(fds, master_ >= 0 ? 2 : 1, left) <= 0) continue;
      if (fds[1].revents & POLLIN) DrainOutput();
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        char bytes[64];
        const ssize_t n = read(sync_, bytes, sizeof bytes);
        if (n <= 0) return false;
        DrainOutput();
        return true;
      }
    }
  }

  void Send(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      ADD_FAILURE() << "write to the pseudo-terminal failed";
    }
  }

  // Closes the master side: the caller hangs up.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  // Waits, at most timeoutMs, until the program has ended (its end of the
  // key-wait pipe closes with it); its exit code, or -1 when it did not end.
  int WaitForEnd(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
      if (left <= 0) return -1;
      pollfd fd = {sync_, POLLIN, 0};
      if (poll(&fd, 1, left) <= 0) continue;
      char bytes[64];
      if (read(sync_, bytes, sizeof bytes) > 0) continue;
      int status = 0;
      if (waitpid(pid_, &status, 0) != pid_) return -1;
      reaped_ = true;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + WTERMSIG(status);
    }
  }

  const VtScreen& Screen() const { return screen_; }

 private:
  void DrainOutput() {
    char buffer[8192];
    ssize_t n;
    while (master_ >= 0 && (n = read(master_, buffer, sizeof buffer)) > 0) {
      screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }

  int master_ = -1;
  int sync_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  VtScreen screen_;
};

TEST_F(SessionTest, HangingUpThePseudoTerminalMidEditorEndsAndLosesNothing) {
  PtySession session(Env("A"), StartDir());
  ASSERT_TRUE(session.WaitForKeyWait());
  session.Send("3\r");
  ASSERT_TRUE(session.WaitForKeyWait());
  session.HangUp();
  // Bounded generously: a program that hangs or spins after the hang-up
  // never ends and fails here.
  EXPECT_EQ(session.WaitForEnd(10000), kCallerGone);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"),
            "LISTED.ZIP   Listed upload\r\nSTRAY1.ZIP   \r\nSTRAY2.ZIP   \r\n\x1a");
  EXPECT_FALSE(bbs_.Exists("FILES/NEW/$file$.$$$"));
}

// ------------------------------------------------------ local mode in tmux

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

class TmuxPane {
 public:
  TmuxPane() : socket_("kvl-" + std::to_string(getpid())) {}
  ~TmuxPane() { Tmux("kill-server 2>/dev/null"); }

  std::string Tmux(const std::string& arguments) const {
    return RunCommand("tmux -L " + socket_ + " -f /dev/null " + arguments);
  }
  void Start(const std::string& shellCommand, int cols = 80, int rows = 25) const {
    Tmux("new-session -d -s kvl -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " '" +
         shellCommand + "'");
  }
  void Resize(int cols, int rows) const {
    Tmux("resize-window -t kvl -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  void Keys(const std::string& keys) const { Tmux("send-keys -t kvl " + keys); }
  std::vector<std::string> Capture() const {
    std::vector<std::string> rows;
    std::string text = Tmux("capture-pane -p -t kvl");
    std::size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
      rows.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    rows.resize(25);
    return rows;
  }
  // Captures the pane until it shows the text (bounded retries); the rows.
  std::vector<std::string> WaitFor(const std::string& text) const {
    std::vector<std::string> rows;
    for (int attempt = 0; attempt < 200; ++attempt) {
      rows = Capture();
      for (const std::string& row : rows) {
        if (row.find(text) != std::string::npos) return rows;
      }
      poll(nullptr, 0, 50);
    }
    std::string shown;
    for (const std::string& row : rows) shown += row + "|\n";
    ADD_FAILURE() << "the pane never showed \"" << text << "\":\n" << shown;
    return rows;
  }

 private:
  std::string socket_;
};

TEST_F(SessionTest, LocalModeInARealTerminal) {
  if (RunCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  pane.Start("cd " + StartDir() + " && KVLDRIVES=" + bbs_.DriveMap() + " " + KARVEL_BINARY +
             // The terminal's state is saved before the exit code is shown, so
             // that seeing the code means the state is on disk.
             " L; code=$?; stty -a > " + bbs_.Host("stty.txt") + "; echo \"[exit $code]\"; exec cat");

  std::vector<std::string> rows = pane.WaitFor("<Q>uit");
  EXPECT_NE(rows[0].find("KARVEL Utility  Version 5.10"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[2].rfind("   1= MAIN        2= EMPTY       3= NEW", 0), 0u) << rows[2];
  EXPECT_EQ(rows[21].rfind(kMenuPrompt, 0), 0u) << rows[21];
  EXPECT_EQ(rows[22], "Options:");  // capture-pane drops trailing blanks
  EXPECT_EQ(rows[23].rfind("Local  Sysop  Esc=~  useEOF  heap=", 0), 0u) << rows[23];

  pane.Keys("1 Enter");
  pane.WaitFor("FILE01.ZIP");
  pane.Keys("q");
  pane.WaitFor("<Q>uit");
  pane.Keys("q");
  rows = pane.WaitFor("[exit 0]");
  EXPECT_EQ(FromColumn(rows[7], 14).rfind("KARVEL Utility  -  5.10", 0), 0u) << rows[7];
  EXPECT_EQ(rows[19].rfind("[exit 0]", 0), 0u) << rows[19];

  // The terminal is back in its normal state below the exit screen.
  const std::string stty = bbs_.ReadFile("stty.txt");
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
  EXPECT_EQ(stty.find("-echo "), std::string::npos) << stty;
}


// A local terminal smaller than the screen says so on one line, with both
// sizes, and the program waits; made large enough, it shows the whole screen
// at once, and a later resize draws it again.
TEST_F(SessionTest, ASmallLocalTerminalWaitsUntilItIsMadeLarger) {
  if (RunCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  pane.Start("cd " + StartDir() + " && KVLDRIVES=" + bbs_.DriveMap() + " " + KARVEL_BINARY +
                 " L; echo \"[exit $?]\"; exec cat",
             72, 20);
  std::vector<std::string> rows = pane.WaitFor("too small");
  EXPECT_EQ(rows[0], "Terminal 72x20 is too small: KARVEL needs 80x25.");
  // Keys typed meanwhile do nothing (Q would quit the menu).
  pane.Keys("q");
  pane.Resize(100, 30);
  rows = pane.WaitFor("<Q>uit");
  EXPECT_NE(rows[0].find("KARVEL Utility  Version 5.10"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[2].rfind("   1= MAIN        2= EMPTY       3= NEW", 0), 0u) << rows[2];
  EXPECT_EQ(rows[21].rfind(kMenuPrompt, 0), 0u) << rows[21];
  EXPECT_EQ(rows[23].rfind("Local  Sysop  Esc=~  useEOF  heap=", 0), 0u) << rows[23];

  // Smaller again and back: the message, then the screen as it was.
  pane.Resize(60, 25);
  pane.WaitFor("Terminal 60x25 is too small");
  pane.Resize(80, 25);
  rows = pane.WaitFor("<Q>uit");
  EXPECT_EQ(rows[2].rfind("   1= MAIN", 0), 0u) << rows[2];
  pane.Keys("q");
  rows = pane.WaitFor("[exit 0]");
}

}  // namespace
}  // namespace kvl::test
