// Running the command interpreter: which program, which arguments, which
// start error.
#include "platform/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "platform/environment.h"
#include "platform/stop_check.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;

// Sets or clears an environment variable for one test.
class ScopedEnv {
 public:
  // The old value is copied before the variable changes, because setenv may invalidate what getenv
  // returned. An empty old_ means the variable was not set, which differs from set to an empty
  // text. Only the pointer to the name is kept, so the name must outlive the object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Objects for the same variable may nest: the later one saved the earlier one's value and is
  // destroyed first, so the last to run puts back the value from before the test.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A small interpreter that records its arguments, one a line.
void WriteRecorder(const TempBbs& bbs) {
  // The quoted "$@" keeps each argument whole and the brackets make its blanks visible. The
  // redirection empties the file at each run, so a run without arguments leaves an empty file and
  // not the previous record.
  bbs.WriteFile("record.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$KVL_RECORD\"\n");
  chmod(bbs.Host("record.sh").c_str(), 0755);
}

TEST(CommandInterpreterTest, MissingComspecGives2) {
  TempBbs bbs;
  ScopedEnv comspec("COMSPEC", "/nonexistent/command.com");
  EXPECT_EQ(RunCommandInterpreter("/c echo hi"), 2);
  ScopedEnv comspecDos("COMSPEC", "C:\\NOPE\\SHELL");
  EXPECT_EQ(RunCommandInterpreter("/c echo hi"), 2);
}

TEST(CommandInterpreterTest, SlashCRunsTextInCurrentDirectory) {
  TempBbs bbs;
  ScopedEnv comspec("COMSPEC", "/bin/sh");
  // The redirection names a relative file, so finding it in the tree shows where the command ran,
  // and that it had finished when the call returned.
  EXPECT_EQ(RunCommandInterpreter("/c echo made > made.txt; exit 3"), 0);  // its exit code is not read
  EXPECT_EQ(bbs.ReadFile("made.txt"), "made\n");
}

TEST(CommandInterpreterTest, ArgumentsAndChoiceOfInterpreter) {
  TempBbs bbs;
  WriteRecorder(bbs);
  // setenv copies the text, so the temporary string may end with this statement.
  ScopedEnv record("KVL_RECORD", bbs.Host("args.txt").c_str());
  {
    ScopedEnv comspec("COMSPEC", bbs.Host("record.sh").c_str());
    // A SHELL that cannot start shows that COMSPEC is preferred when both are set.
    ScopedEnv shell("SHELL", "/nonexistent");
    // The switch is taken in either case and becomes -c. The blanks right after it go; the rest
    // stays one argument, with its double blank and its trailing blank.
    EXPECT_EQ(RunCommandInterpreter("/C  dir  *.zip "), 0);
    EXPECT_EQ(bbs.ReadFile("args.txt"), "[-c]\n[dir  *.zip ]\n");
    EXPECT_EQ(RunCommandInterpreter(""), 0);
    EXPECT_EQ(bbs.ReadFile("args.txt"), "");
  }
  {
    ScopedEnv comspec("COMSPEC", nullptr);
    ScopedEnv shell("SHELL", bbs.Host("record.sh").c_str());
    EXPECT_EQ(RunCommandInterpreter("/c x"), 0);
    EXPECT_EQ(bbs.ReadFile("args.txt"), "[-c]\n[x]\n");
  }
  {
    ScopedEnv comspec("COMSPEC", "C:\\RECORD.SH");  // a DOS path on a drive
    EXPECT_EQ(RunCommandInterpreter("/c y"), 0);
    EXPECT_EQ(bbs.ReadFile("args.txt"), "[-c]\n[y]\n");
  }
}

TEST(CommandInterpreterTest, FallsBackToBinSh) {
  TempBbs bbs;
  ScopedEnv comspec("COMSPEC", nullptr);
  ScopedEnv shell("SHELL", nullptr);
  EXPECT_EQ(RunCommandInterpreter("/c echo sh > sh.txt"), 0);
  EXPECT_EQ(bbs.ReadFile("sh.txt"), "sh\n");
}

TEST(CommandInterpreterTest, NotExecutableGives5) {
  TempBbs bbs;
  bbs.WriteFile("plain.txt", "not a program");
  // The file exists but was not made executable, which gives 5 and not the 2 of a missing program.
  ScopedEnv comspec("COMSPEC", bbs.Host("plain.txt").c_str());
  EXPECT_EQ(RunCommandInterpreter("/c x"), 5);
}

// Told to end while the interpreter runs (here the command itself sends its
// parent SIGTERM, then would sleep on): the child is told too, and the
// program ends at once instead of waiting for it.
TEST(CommandInterpreterTest, AStopWhileTheChildRunsEndsBoth) {
  TempBbs bbs;
  ScopedEnv comspec("COMSPEC", "/bin/sh");
  EXPECT_EXIT(
      {
        static int watch[2];
        static volatile sig_atomic_t termSeen = 0;
        if (pipe(watch) != 0) std::_Exit(2);
        signal(SIGTERM, [](int) {
          termSeen = 1;
          (void)!write(watch[1], "t", 1);
        });
        SetStopCheck({[] { return termSeen != 0; }, [] { std::_Exit(143); }, [] { return watch[0]; }});
        RunCommandInterpreter("/c kill -TERM $PPID; exec sleep 30");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(143), "");
}

}  // namespace
}  // namespace kvl::dos
