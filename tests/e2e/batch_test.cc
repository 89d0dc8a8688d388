// The built program as a batch job: `karvel SEND ... TO ...` run from a shell
// on a BBS tree made from the system-file builders, from each of the four
// area sources. The exported files are checked byte for byte, and the exit
// codes of the failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/dos_time.h"
#include "support/ordinary_user.h"
#include "support/screen.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

extern char** environ;

namespace kvl::test {
namespace {

enum class Source { FidoSys, SystemBbs, SystemDat, ListFile };

std::string SourceName(Source source) {
  switch (source) {
    case Source::FidoSys: return "FidoSys";
    case Source::SystemBbs: return "SystemBbs";
    case Source::SystemDat: return "SystemDat";
    case Source::ListFile: return "ListFile";
  }
  return "";
}

std::string Blanks(int n) { return std::string(n, ' '); }

const std::string kChessDescription =
    "Chess for two players, with a description so long that the export cuts it short";

// Three areas: 1 UPLOADS (a comment, two present files, a missing one and an
// orphan), 2 EMPTY, 3 GAMES (a long description, then a comment starting
// with "@" that ends the public part).
class BatchTest : public ::testing::TestWithParam<Source> {
 protected:
  BatchTest() {
    const uint32_t date = dos::PackDosTime({1995, 6, 14, 12, 30, 0});
    bbs_.WriteFile("FILES/UPLOADS/FILES.BBS",
                   "-- Uploads of the week --\r\nFOO.ZIP  A foo archive\r\nbar.txt     Some text about bars\r\n"
                   "GONE.ARC Missing one\r\n\x1a");
    bbs_.WriteFileDated("FILES/UPLOADS/FOO.ZIP", 12345, date);
    bbs_.WriteFileDated("FILES/UPLOADS/BAR.TXT", 100, date);
    bbs_.WriteFileDated("FILES/UPLOADS/ORPHAN.DAT", 7, date);
    bbs_.MakeDir("FILES/EMPTY");
    bbs_.WriteFile("FILES/GAMES/files.bbs",
                   "CHESS.ZIP " + kChessDescription + "\r\n@ sysop only from here\r\nSECRET.ZIP Hidden\r\n");
    bbs_.WriteFileDated("FILES/GAMES/CHESS.ZIP", 2048, date);
    bbs_.WriteFileDated("FILES/GAMES/SECRET.ZIP", 10, date);
    bbs_.MakeDir("BBS");
  }

  // Writes the system files of a source into C:\BBS; the arguments that
  // name it (only the area list file is named).
  std::vector<std::string> WriteSource(Source source) {
    switch (source) {
      case Source::FidoSys:
        bbs_.WriteFile("BBS/FIDO.SYS", FidoSysBytes(1, 3,
                                                    {{"C:\\FILES\\UPLOADS", "Uploads", 0, 0},
                                                     {"..\\FILES\\EMPTY", "Empty", 0, 0},
                                                     {"c:/files/games", "Games and puzzles", 0, 0}}));
        return {};
      case Source::SystemBbs:
        bbs_.WriteFile("BBS/SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\UPLOADS"));
        bbs_.WriteFile("BBS/SYSTEM2.BBS", SystemBbsBytes("..\\FILES\\EMPTY"));
        bbs_.WriteFile("BBS/SYSTEM3.BBS", SystemBbsBytes("c:/files/games"));
        bbs_.WriteFile("FILES/UPLOADS/DIR.BBS", DirBbsText("Uploads"));
        bbs_.WriteFile("FILES/GAMES/DIR.BBS", DirBbsText("Games and puzzles"));
        return {};
      case Source::SystemDat:
        bbs_.WriteFile("BBS/SYSTEM1.DAT", SystemDatBytes("C:\\FILES\\UPLOADS", "Uploads"));
        bbs_.WriteFile("BBS/SYSTEM2.DAT", SystemDatBytes("..\\FILES\\EMPTY", "Empty"));
        bbs_.WriteFile("BBS/SYSTEM3.DAT", SystemDatBytes("c:/files/games", "Games and puzzles"));
        return {"H"};
      case Source::ListFile:
        bbs_.WriteFile("BBS/areas.lst",
                       CrLfLines({"C:\\FILES\\UPLOADS Uploads", "..\\FILES\\EMPTY\tEmpty", "c:/files/games,Games_and_puzzles"}));
        // A host path, as a shell user would give it.
        return {bbs_.Host("BBS/areas.lst")};
    }
    return {};
  }

  ProgramResult Run(const std::vector<std::string>& args, const std::string& options = "") {
    return RunProgram(args, {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", options}}, bbs_.Host("BBS"));
  }

  // The export of area 1 and of area 3, without the area end.
  static std::string Area1(bool showDate = false) {
    const std::string date = showDate ? "06/14/95  " : "";
    const std::string noDate = showDate ? Blanks(10) : "";
    return "Area 1 - Uploads\r\n"
           "-- Uploads of the week --\r\n"
           "FOO.ZIP" + Blanks(6) + "  12345 " + date + "A foo archive\r\n" +
           "BAR.TXT" + Blanks(6) + "    100 " + date + "Some text about bars\r\n" +
           "GONE.ARC" + Blanks(5) + "Missing " + noDate + "Missing one\r\n";
  }
  static std::string Area3(bool showDate = false) {
    const std::string date = showDate ? "06/14/95  " : "";
    return "Area 3 - Games and puzzles\r\n"
           "CHESS.ZIP" + Blanks(4) + "   2048 " + date + kChessDescription.substr(0, showDate ? 49 : 59) + "\r\n";
  }

  TempBbs bbs_;
};

TEST_P(BatchTest, SendToOneFile) {
  std::vector<std::string> args = WriteSource(GetParam());
  const std::vector<std::string> send = {"SEND", "1", "3", "TO", "LIST.TXT"};
  args.insert(args.end(), send.begin(), send.end());
  const ProgramResult result = Run(args);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  ASSERT_TRUE(bbs_.Exists("BBS/LIST.TXT")) << result.output;
  EXPECT_EQ(bbs_.ReadFile("BBS/LIST.TXT"), Area1() + "\r\n" + Area3() + "\r\n" + "\x1a");
  EXPECT_EQ(result.output.find("press any key"), std::string::npos);

  VtScreen screen;
  screen.Feed(result.output);
  EXPECT_EQ(screen.RowTrimmed(8), Blanks(13) + "KARVEL Utility  -  5.10") << screen.Dump();
  EXPECT_EQ(screen.CursorRow(), 20);
}

TEST_P(BatchTest, SendToAFileInEachArea) {
  std::vector<std::string> args = WriteSource(GetParam());
  const std::vector<std::string> send = {"send", "3", "1", "to", "*\\FILES.TXT"};
  args.insert(args.end(), send.begin(), send.end());
  const ProgramResult result = Run(args);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(bbs_.ReadFile("FILES/UPLOADS/FILES.TXT"), Area1() + "\x1a");
  EXPECT_EQ(bbs_.ReadFile("FILES/GAMES/FILES.TXT"), Area3() + "\x1a");
  EXPECT_FALSE(bbs_.Exists("FILES/EMPTY/FILES.TXT"));
  EXPECT_FALSE(bbs_.Exists("BBS/FILES.TXT"));
}

INSTANTIATE_TEST_SUITE_P(EveryAreaSource, BatchTest,
                         ::testing::Values(Source::FidoSys, Source::SystemBbs, Source::SystemDat, Source::ListFile),
                         [](const ::testing::TestParamInfo<Source>& tested) { return SourceName(tested.param); });

class BatchOptionsTest : public BatchTest {};

TEST_F(BatchOptionsTest, DatesAndNoCtrlZ) {
  WriteSource(Source::FidoSys);
  const ProgramResult result = Run({"SEND", "1,3", "TO", "C:\\BBS\\DATED.TXT"}, "-D /Z");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(bbs_.ReadFile("BBS/DATED.TXT"), Area1(true) + "\r\n" + Area3(true) + "\r\n");
}

TEST_F(BatchOptionsTest, NumbersThatNameNoAreaAreSkipped) {
  WriteSource(Source::FidoSys);
  // Area 2 is empty: header only. 5 is a TEMP slot, 99 past the table.
  const ProgramResult result = Run({"SEND", "5", "2", "99", "TO", "X.TXT"});
  EXPECT_EQ(result.exitCode, 8) << result.output;
  EXPECT_EQ(bbs_.ReadFile("BBS/X.TXT"), "Area 2 - Empty\r\n\r\n\x1a");
  EXPECT_NE(result.output.find("99 is NOT a valid Area Number"), std::string::npos);
}

// A cron job whose area directory has gone: the other areas are exported,
// and the exit code says that one was not.
TEST_F(BatchOptionsTest, AnAreaWhoseDirectoryIsGoneEndsWithItsOwnCode) {
  WriteSource(Source::FidoSys);
  std::filesystem::remove_all(bbs_.Host("FILES/EMPTY"));
  const ProgramResult result = Run({"SEND", "1", "2", "3", "TO", "LIST.TXT"});
  EXPECT_EQ(result.exitCode, 8) << result.output;
  EXPECT_NE(result.output.find("FILES\\EMPTY NOT FOUND"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("2 is NOT a valid Area Number"), std::string::npos) << result.output;
  EXPECT_EQ(bbs_.ReadFile("BBS/LIST.TXT"), Area1() + "\r\n" + Area3() + "\r\n\x1a");
}

// --quiet, for cron: nothing at all on success, not even with PC DOS = T in
// karvel.cfg (a cron job has no terminal), and an area without FILES.BBS is
// no failure.
TEST_F(BatchOptionsTest, QuietPrintsNothingOnSuccess) {
  WriteSource(Source::FidoSys);
  for (const std::string config : {"", "PC DOS = T\r\n"}) {
    SCOPED_TRACE(config);
    bbs_.WriteFile("BBS/karvel.cfg", config);
    const ProgramResult result = Run({"--quiet", "SEND", "1", "2", "3", "TO", "LIST.TXT"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(bbs_.ReadFile("BBS/LIST.TXT"), Area1() + "\r\nArea 2 - Empty\r\n\r\n" + Area3() + "\r\n\x1a");
  }
}

// Every failure of a quiet run is one plain line on standard error, without
// escape codes; standard output stays empty.
TEST_F(BatchOptionsTest, QuietReportsFailuresAsPlainLinesOnStandardError) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string config;
    int exitCode;
    std::string errors;
  };
  WriteSource(Source::FidoSys);
  const std::vector<Case> cases = {
      {"no TO", {"SEND", "1", "3"}, "", 3, "karvel: Unable to Send: TO statement not found\n"},
      {"destination cannot be created", {"SEND", "1", "TO", "C:\\NODIR\\LIST.TXT"}, "", 4,
       "karvel: Batch Send Aborted: Unable to open C:\\NODIR\\LIST.TXT (" + bbs_.Root() +
           "/NODIR/LIST.TXT: No such file or directory)\n"},
      {"area cannot be loaded", {"SEND", "1", "TO", "LIST.TXT"}, "MAX DIR ENTRIES = 2\r\n", 6,
       "karvel: Exceeded Max Directory Entries - use/revise KARVEL.CFG\nkarvel: Error 1 Filling Area 1\n"},
      {"area number of no area", {"SEND", "1", "7", "TO", "LIST.TXT"}, "", 8,
       "karvel: 7 is NOT a valid Area Number\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bbs_.WriteFile("BBS/karvel.cfg", c.config);
    std::vector<std::string> args = {"--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, c.errors);
  }

  // A start-up failure too: an area directory that is gone, a cfg line
  // aside, and the area named.
  std::filesystem::remove_all(bbs_.Host("FILES/EMPTY"));
  bbs_.WriteFile("BBS/karvel.cfg", "");
  const ProgramResult result = Run({"--quiet", "SEND", "1", "2", "TO", "LIST.TXT"});
  EXPECT_EQ(result.exitCode, 8);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "karvel: C:\\FILES\\EMPTY NOT FOUND (" + bbs_.Root() +
                               "/FILES/EMPTY)\nkarvel: 2 is NOT a valid Area Number\n");
  EXPECT_EQ(bbs_.ReadFile("BBS/LIST.TXT"), Area1() + "\r\n\x1a");
}

// A FILES.BBS made sparse and huge (64 GiB, no line end) is refused as too
// large for a catalogue, without being read: the export of its area fails
// at once with the limit's line, and the other areas are exported.
TEST_F(BatchOptionsTest, AHugeSparseCatalogueIsRefusedUnread) {
  WriteSource(Source::FidoSys);
  bbs_.WriteFile("FILES/EMPTY/FILES.BBS", "");
  ASSERT_EQ(truncate(bbs_.Host("FILES/EMPTY/FILES.BBS").c_str(), 64LL << 30), 0);
  const ProgramResult result = Run({"--quiet", "SEND", "1", "2", "TO", "LIST.TXT"});
  EXPECT_EQ(result.exitCode, 6);
  EXPECT_EQ(result.errors,
            "karvel: Exceeded Max FILES.BBS Entries - use/revise KARVEL.CFG\nkarvel: Error 1 Filling Area 2\n");
}

// An area given drive-relative on the current drive keeps that form as its
// folder; loading it and writing beside it reach the directory below C:\BBS.
TEST_F(BatchOptionsTest, DriveRelativeAreaOnTheCurrentDrive) {
  bbs_.WriteFile("BBS/AREAS.LST", CrLfLines({"C:..\\FILES\\UPLOADS Uploads"}));
  const ProgramResult result = Run({"AREAS.LST", "SEND", "1", "TO", "*\\FILES.TXT"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(bbs_.ReadFile("FILES/UPLOADS/FILES.TXT"), Area1() + "\x1a");
}

// The failure rows of the exit-code table that a batch job can reach.
TEST_F(BatchOptionsTest, ExitCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string config;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no TO", {"SEND", "1", "3"}, "", 3, "Unable to Send: TO statement not found"},
      {"no destination", {"SEND", "1", "TO"}, "", 3, "Unable to Send: No Destination file name"},
      {"destination cannot be created", {"SEND", "1", "TO", "C:\\NODIR\\LIST.TXT"}, "", 4,
       "Batch Send Aborted: Unable to open C:\\NODIR\\LIST.TXT"},
      {"per-area file cannot be created", {"SEND", "1", "TO", "*\\NODIR\\LIST.TXT"}, "", 5,
       "Send Aborted: unable to open C:\\FILES\\UPLOADS"},
      {"area cannot be loaded", {"SEND", "3", "1", "TO", "LIST.TXT"}, "MAX DIR ENTRIES = 2\r\n", 6,
       "Error 1 Filling Area 1"},
  };
  WriteSource(Source::FidoSys);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bbs_.WriteFile("BBS/karvel.cfg", c.config);
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("press any key"), std::string::npos);
    VtScreen screen;
    screen.Feed(result.output);
    EXPECT_EQ(screen.RowTrimmed(8), Blanks(13) + "KARVEL Utility  -  5.10") << screen.Dump();
  }
  // Area 3 went out before area 1 failed to load: the stopped export takes
  // back the file it made, and leaves nothing under a hidden name.
  EXPECT_FALSE(bbs_.Exists("BBS/LIST.TXT"));
  for (const auto& entry : std::filesystem::directory_iterator(bbs_.Host("BBS"))) {
    EXPECT_NE(entry.path().filename().string().rfind(".kvl-", 0), 0u) << entry.path();
  }
}

// Start-up failures end the program at once: no exit screen, no pause.
TEST_F(BatchOptionsTest, StartUpFailures) {
  struct Case {
    const char* what;
    std::string options;
    std::string drives;
    int exitCode;
    std::string message;
  };
  bbs_.WriteFile("BBS/FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\FILES\\UPLOADS", "Uploads", 0, 0}}));
  const std::vector<Case> cases = {
      {"no CALLER.SYS", "C", bbs_.DriveMap(), 1, "caller.sys file not found"},
      {"start directory on no drive", "", "C=" + bbs_.Host("FILES"), 1, "lies outside every drive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result =
        RunProgram({"SEND", "1", "TO", "X.TXT"}, {{"KVLDRIVES", c.drives}, {"KVLOPT", c.options}}, bbs_.Host("BBS"));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("KARVEL Utility  -  "), std::string::npos);
    EXPECT_FALSE(bbs_.Exists("BBS/X.TXT"));
  }
}

TEST_F(BatchOptionsTest, NoSystemFilesAtAll) {
  const ProgramResult result = Run({"SEND", "1", "TO", "X.TXT"});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("FATAL ERROR Finding or Reading System File(s)"), std::string::npos);
  EXPECT_EQ(result.output.find("press any key"), std::string::npos);
}

// A host path on no drive has no DOS form. Taken as a rooted path on drive C
// it named C:\KVL-NOWHERE\X.TXT, and the export went there with exit code 0;
// start-up refuses it instead, and nothing is written anywhere.
TEST_F(BatchOptionsTest, HostDestinationOnNoDriveIsRefused) {
  WriteSource(Source::FidoSys);
  bbs_.MakeDir("kvl-nowhere");
  const ProgramResult result = Run({"SEND", "1", "TO", "/kvl-nowhere/x.txt"});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("The path /kvl-nowhere/x.txt lies outside every drive of KVLDRIVES."),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(bbs_.Exists("kvl-nowhere/X.TXT"));
  EXPECT_FALSE(bbs_.Exists("kvl-nowhere/x.txt"));
}

// A destination given as a host path is made with the spelling it was given
// (a web server serves it under that name); a DOS path's new name is made in
// capitals, as DOS makes it.
TEST_F(BatchOptionsTest, AHostDestinationKeepsItsSpelling) {
  WriteSource(Source::FidoSys);
  bbs_.MakeDir("www");
  ProgramResult result = Run({"--quiet", "SEND", "1", "TO", bbs_.Host("www") + "/List-Of.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_TRUE(std::filesystem::exists(bbs_.Host("www/List-Of.txt")));
  EXPECT_FALSE(std::filesystem::exists(bbs_.Host("www/LIST-OF.TXT")));
  result = Run({"--quiet", "SEND", "1", "TO", "C:\\www\\dos.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_TRUE(std::filesystem::exists(bbs_.Host("www/DOS.TXT")));
}

// A failure the system gave a reason for: the line names the host path and
// the system's text, as an ordinary user who may not write the directory.
TEST_F(BatchOptionsTest, AQuietFailureNamesTheHostPathAndTheSystemsReason) {
  WriteSource(Source::FidoSys);
  bbs_.MakeDir("www");
  std::string why;
  const int code = AsOrdinaryUser(
      bbs_.Root(),
      [&] {
        std::filesystem::permissions(bbs_.Host("www"), std::filesystem::perms(0555));
        const ProgramResult result = Run({"--quiet", "SEND", "1", "TO", "C:\\www\\LIST.TXT"});
        std::ofstream(bbs_.Host("errors.txt")) << result.errors;
        return result.exitCode;
      },
      &why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 4);
  EXPECT_EQ(bbs_.ReadFile("errors.txt"), "karvel: Batch Send Aborted: Unable to open C:\\WWW\\LIST.TXT (" +
                                             bbs_.Root() + "/www/LIST.TXT: Permission denied)\n");
}

// Local mode with no terminal to use (a process without a controlling
// terminal, as under cron) fails at start-up with a clear line.
TEST_F(BatchOptionsTest, LocalModeWithoutTerminal) {
  WriteSource(Source::FidoSys);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  std::vector<std::string> argStrings = {KARVEL_BINARY, "L", "SEND", "1", "TO", "X.TXT"};
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string drives = "KVLDRIVES=" + bbs_.DriveMap();
  const std::string dir = bbs_.Host("BBS");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();  // no controlling terminal from here on
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    putenv(const_cast<char*>(drives.c_str()));
    unsetenv("KVLOPT");
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_NE(output.find("Unable to use the local screen"), std::string::npos) << output;
  EXPECT_FALSE(bbs_.Exists("BBS/X.TXT"));
}

}  // namespace
}  // namespace kvl::test
