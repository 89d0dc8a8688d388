// --help and --version, and that every other argument is left to the DOS
// option rules.
#include "driver/usage.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kvl {
namespace {

// What one in-process call gave back. The exit code starts at -1, so a test can tell a call that
// left it untouched from one that set it to 0.
struct Outcome {
  bool handled = false;
  int exitCode = -1;
  std::string output;
};

Outcome Handle(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken: inserting may move the strings, which
  // would leave earlier pointers dangling.
  args.insert(args.begin(), "karvel");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // As in main, argv ends with a null pointer that argc does not count; argc comes from args, not
  // argv.
  argv.push_back(nullptr);
  Outcome run;
  ::testing::internal::CaptureStdout();
  run.handled = HandleLongOption(static_cast<int>(args.size()), argv.data(), run.exitCode);
  run.output = ::testing::internal::GetCapturedStdout();
  return run;
}

TEST(UsageTest, VersionPrintsTheVersionAndEndsWithZero) {
  Outcome run = Handle({"--version"});
  EXPECT_TRUE(run.handled);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "KARVEL Version 5.10\n");
}

TEST(UsageTest, HelpNamesEverythingTheUserCanGive) {
  Outcome run = Handle({"L", "--help"});
  EXPECT_TRUE(run.handled);
  EXPECT_EQ(run.exitCode, 0);
  // The blanks around the exit codes are part of the search, so an 8 inside a longer number does
  // not count as a match.
  for (const char* part : {"Usage: karvel", "SEND", "KVLOPT", "KVLDRIVES", "karvel.cfg", "Exit codes",
                           "20 the caller is gone", "100 reading", "101 writing", "--version", "--quiet",
                           "--check", "  8  ", "  9  ", "  64 ", "-?"}) {
    EXPECT_NE(run.output.find(part), std::string::npos) << part;
  }
  for (char letter : std::string("ABCDHILNUZ")) {
    EXPECT_NE(run.output.find(std::string("  ") + letter + "  "), std::string::npos) << "switch " << letter;
  }
  // Each line may be at most 79 characters, its line end not counted. For "ab\n" at 0, end is 2,
  // the length 2 and the next start 3.
  std::size_t start = 0;
  while (start < run.output.size()) {
    std::size_t end = run.output.find('\n', start);
    EXPECT_LE(end - start, 79u) << run.output.substr(start, end - start);
    start = end + 1;
  }
}

TEST(UsageTest, QuestionMarkPrintsTheUsage) {
  for (const char* word : {"-?", "/?"}) {
    Outcome run = Handle({word});
    EXPECT_TRUE(run.handled) << word;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, Handle({"--help"}).output) << word;
  }
}

TEST(UsageTest, AnUnknownLongOptionIsAUsageErrorOnOneLine) {
  // The first unknown word decides, even with a valid --help after it; case matters, and a bare
  // "--" is unknown too.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--verbose"}, {"L", "--HELP"}, {"--helpme", "--help"}, {"--"}, {"--quiet", "--Check"},
           {"--\x1b]0;title\x07"}}) {
    ::testing::internal::CaptureStderr();
    Outcome run = Handle(args);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    std::string word;
    for (const std::string& arg : args) {
      // Finds the word the message should name by skipping --quiet: {"--quiet", "--Check"} gives
      // --Check.
      if (arg.starts_with("--") && arg != "--quiet") {
        word = arg;
        break;
      }
    }
    EXPECT_TRUE(run.handled) << word;
    EXPECT_EQ(run.exitCode, kUsageError) << word;
    EXPECT_EQ(run.output, "");
    // Control bytes of the word are shown as dots.
    for (char& c : word) {
      // Without the cast, a byte from 0x80 up could be negative where char is signed, and would
      // wrongly become a dot.
      if (static_cast<unsigned char>(c) < 0x20) c = '.';
    }
    EXPECT_EQ(errors, "karvel: unknown option " + word + "; karvel --help shows the usage\n");
  }
}

TEST(UsageTest, OtherArgumentsAreLeftAlone) {
  // Switch letters keep their meaning (-h is switch H); after SEND every
  // word belongs to the statement.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"L"}, {"-h"}, {"-help"}, {"/help"}, {"-"}, {"?"}, {"--quiet"}, {"--check", "C"},
      {"SEND", "1", "TO", "--help"}, {"-send", "1", "TO", "--version"}, {"SEND", "1", "TO", "--verbose"},
  };
  for (const auto& args : cases) {
    Outcome run = Handle(args);
    // back() on an empty vector is undefined, so the case without arguments needs its own label.
    EXPECT_FALSE(run.handled) << (args.empty() ? "" : args.back());
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.output, "");
  }
}

TEST(UsageTest, QuietAndCheckAreTakenOutBeforeSendOnly) {
  struct Case {
    std::vector<std::string> args;
    bool quiet, check, statement;
    std::vector<std::string> rest;
  };
  const std::vector<Case> cases = {
      {{"--quiet", "L", "SEND", "1", "TO", "--check"}, true, false, true, {"L", "SEND", "1", "TO", "--check"}},
      {{"A", "--check", "AREAS.LST"}, false, true, false, {"A", "AREAS.LST"}},
      {{"-send", "1", "TO", "X", "--quiet"}, false, false, true, {"-send", "1", "TO", "X", "--quiet"}},
      {{"-quiet", "/check"}, false, false, false, {"-quiet", "/check"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "karvel");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Not const, since the call lowers argc as it takes words out: the first case goes from 7 to
    // 6, with --check after SEND kept.
    int argc = static_cast<int>(args.size());
    const RunOptions options = TakeRunOptions(argc, argv.data());
    EXPECT_EQ(options.quiet, c.quiet) << c.args[0];
    EXPECT_EQ(options.check, c.check) << c.args[0];
    EXPECT_EQ(options.statement, c.statement) << c.args[0];
    std::vector<std::string> rest(argv.begin() + 1, argv.begin() + argc);
    EXPECT_EQ(rest, c.rest);
    // The null pointer must have moved down with the words, to stand at the new argc.
    EXPECT_EQ(argv[argc], nullptr);
  }
}

TEST(UsageTest, TheProgramAnswersVersionWithoutStarting) {
  std::FILE* pipe = popen(KARVEL_BINARY " --version </dev/null", "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // pclose returns a wait status, not the exit code, so WIFEXITED is tested before WEXITSTATUS is
  // read.
  int status = pclose(pipe);
  EXPECT_EQ(output, "KARVEL Version 5.10\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // An unknown long option ends the program before anything starts.
  pipe = popen(KARVEL_BINARY " --verbose </dev/null 2>&1", "r");
  ASSERT_NE(pipe, nullptr);
  output.clear();
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  status = pclose(pipe);
  // Standard error was joined to standard output, so an exact match also shows that nothing else
  // was printed on either.
  EXPECT_EQ(output, "karvel: unknown option --verbose; karvel --help shows the usage\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kUsageError);
}

}  // namespace
}  // namespace kvl
