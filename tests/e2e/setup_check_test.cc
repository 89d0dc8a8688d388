// karvel --check run as a sysop runs it from a shell: the report of a sound
// set-up and of a broken one, its exit codes, and that it changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/session_access.h"
#include "support/ordinary_user.h"
#include "support/screen.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

// FIDO.SYS in C:\BBS with two areas: 1 UPLOADS (two files listed, one of
// them missing, and an orphan) and 2 GAMES (a lower-case directory with one
// file and no FILES.BBS).
class SetUpCheckTest : public ::testing::Test {
 protected:
  SetUpCheckTest() {
    bbs_.WriteFile("BBS/FIDO.SYS", FidoSysBytes(1, 0,
                                                {{"C:\\FILES\\UPLOADS", "Uploads", 0, 0},
                                                 {"..\\FILES\\GAMES", "Games", 0, 0}}));
    bbs_.WriteFile("FILES/UPLOADS/FILES.BBS", "FOO.ZIP  A foo\r\nGONE.ZIP Gone\r\n");
    bbs_.WriteFile("FILES/UPLOADS/FOO.ZIP", "foo");
    bbs_.WriteFile("FILES/UPLOADS/NEW.ZIP", "new");
    bbs_.WriteFile("files/games/chess.zip", "chess");
  }

  ProgramResult Check(const std::vector<std::string>& args = {}, const std::string& drives = "",
                      const std::string& startDir = "") {
    std::vector<std::string> all = {"--check"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(all, {{"KVLDRIVES", drives.empty() ? bbs_.DriveMap() : drives}, {"KVLOPT", ""}},
                      startDir.empty() ? bbs_.Host("BBS") : startDir);
  }

  bool Has(const ProgramResult& result, const std::string& line) const {
    return ("\n" + result.output).find("\n" + line + "\n") != std::string::npos;
  }

  TempBbs bbs_;
};

TEST_F(SetUpCheckTest, ASoundSetUpIsReportedAndEndsWithZero) {
  // The top of the tree on disk is lower case where the two areas meet.
  std::filesystem::rename(bbs_.Host("FILES/UPLOADS"), bbs_.Host("files/UPLOADS"));
  std::filesystem::remove(bbs_.Host("FILES"));
  const ProgramResult result = Check();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string& root = bbs_.Root();
  for (const std::string& line : std::vector<std::string>{
           "KARVEL Version 5.10: set-up check (nothing is changed)",
           "Drives: KVLDRIVES=C=" + root,
           "  C:\\ = " + root,
           "Start directory: C:\\BBS = " + root + "/BBS",
           "KVLOPT: not set",
           "karvel.cfg: none found in the start directory C:\\BBS = " + root +
               "/BBS, so the built-in settings apply.",
           "Areas from: FIDO.SYS in C:\\BBS = " + root + "/BBS",
           "Area 1: C:\\files\\UPLOADS  (Uploads)",
           "  " + root + "/files/UPLOADS: found; 1 file present, 1 missing, 1 orphan",
           "Area 2: C:\\files\\games  (Games)",
           "  " + root + "/files/games: found; 0 files present, 0 missing, 1 orphan (no FILES.BBS yet)",
           "Result: no problems found (exit code 0)",
       }) {
    EXPECT_TRUE(Has(result, line)) << line << "\n" << result.output;
  }
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(result.errors, "");
}

TEST_F(SetUpCheckTest, ABrokenSetUpSaysWhatIsWrongAndChangesNothing) {
  // Lines a new sysop writes, an area directory that has gone, and ADOPT ALL
  // (which would change the catalogue of a real session).
  bbs_.WriteFile("BBS/karvel.cfg", "MAX DIR ENTRYS = 800\r\nShow Date = T\r\nADOPT ALL = T\r\nNO BAK = yes\r\n");
  std::filesystem::remove_all(bbs_.Host("files/games"));
  const std::string before = bbs_.ReadFile("FILES/UPLOADS/FILES.BBS");
  const ProgramResult result = Check();
  EXPECT_EQ(result.exitCode, 9) << result.output;
  for (const std::string& line : std::vector<std::string>{
           "karvel.cfg: read C:\\BBS\\karvel.cfg = " + bbs_.Root() + "/BBS/karvel.cfg, 4 lines",
           "  line 1 ignored: MAX DIR ENTRYS = 800",
           "    no keyword at the start of the line",
           "  line 2 ignored: Show Date = T",
           "    no keyword at the start of the line (SHOW DATE must be written in capitals, with nothing "
           "before it)",
           "  line 4 ignored: NO BAK = yes",
           "    the value of NO BAK must begin with T or F",
           "Area 1: C:\\FILES\\UPLOADS  (Uploads)",
           "  " + bbs_.Root() + "/FILES/UPLOADS: found; 1 file present, 1 missing, 1 orphan",
           "Area 2: C:\\FILES\\GAMES  (Games)",
           "  " + bbs_.Root() + "/FILES/GAMES: NOT FOUND, the area is not offered",
           "Result: 3 karvel.cfg lines ignored, 1 area not usable (exit code 9)",
       }) {
    EXPECT_TRUE(Has(result, line)) << line << "\n" << result.output;
  }
  EXPECT_EQ(bbs_.ReadFile("FILES/UPLOADS/FILES.BBS"), before);
  EXPECT_FALSE(bbs_.Exists("FILES/UPLOADS/FILES.BAK"));
}

TEST_F(SetUpCheckTest, WithoutKvldrivesTheHostPathsShowWhereTheAreasWereLookedFor) {
  // Drive C is the host root: C:\FILES\UPLOADS is /FILES/UPLOADS.
  const ProgramResult result = Check({}, "C=/");
  EXPECT_EQ(result.exitCode, 9) << result.output;
  EXPECT_TRUE(Has(result, "  /FILES/UPLOADS: NOT FOUND, the area is not offered")) << result.output;
}

TEST_F(SetUpCheckTest, StartUpFailuresKeepTheirExitCodes) {
  // A list argument that names nothing, then no system files at all there.
  std::filesystem::remove(bbs_.Host("BBS/FIDO.SYS"));
  ProgramResult result = Check({"NOWHERE.LST"});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_TRUE(Has(result, "List argument: C:\\BBS\\NOWHERE.LST = " + bbs_.Root() +
                              "/BBS/NOWHERE.LST is neither a file nor a directory."))
      << result.output;
  EXPECT_TRUE(Has(result, "  Unable to find: NOWHERE.LST")) << result.output;
  EXPECT_TRUE(Has(result, "  FATAL ERROR Finding or Reading System File(s)")) << result.output;
  EXPECT_TRUE(Has(result, "Result: start-up failed (exit code 1)")) << result.output;

  // A start directory on no drive of the map.
  result = Check({}, "C=" + bbs_.Host("FILES"));
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("lies outside every drive of KVLDRIVES"), std::string::npos) << result.output;
}

// A karvel.cfg that is there but cannot be read is named with its host path
// and the system's reason: a read that fails (start-up stops on it), and
// one the user cannot open (a session would take the built-in settings).
TEST_F(SetUpCheckTest, AKarvelCfgThatCannotBeReadIsNamedWithTheReason) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem to fail a read";
  const std::string host = bbs_.Root() + "/BBS/karvel.cfg";
  std::filesystem::create_symlink("/proc/self/mem", host);
  ProgramResult result = Check();
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_TRUE(Has(result, "karvel.cfg: read C:\\BBS\\karvel.cfg = " + host +
                              ", 0 lines read before a read error: Input/output error"))
      << result.output;
  EXPECT_TRUE(Has(result, "Result: start-up failed (exit code 1)")) << result.output;

  std::filesystem::remove(host);
  bbs_.WriteFile("BBS/karvel.cfg", "SYSOP = F\r\n");
  std::filesystem::rename(bbs_.Host("FILES/UPLOADS"), bbs_.Host("files/UPLOADS"));
  std::filesystem::remove(bbs_.Host("FILES"));
  const std::string report = bbs_.Root() + "/report.txt";
  std::string why;
  const int code = AsOrdinaryUser(
      bbs_.Root(),
      [&] {
        std::filesystem::permissions(host, std::filesystem::perms(0));
        const ProgramResult unreadable = Check();
        std::ofstream(report) << unreadable.output;
        return unreadable.exitCode;
      },
      &why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 9);
  result.output = bbs_.ReadFile("report.txt");
  EXPECT_TRUE(Has(result, "karvel.cfg: C:\\BBS\\karvel.cfg = " + host +
                              " cannot be read: Permission denied, so the built-in settings apply."))
      << result.output;
  EXPECT_TRUE(Has(result, "Result: a karvel.cfg not read (exit code 9)")) << result.output;
}

// Words from a system file, KVLOPT and the command line reach the report
// without a control of any kind: C0 bytes, raw C1 bytes and C1 characters
// in UTF-8 (which set a terminal's title) are dots, in a UTF-8 locale and in
// one that is not.
TEST_F(SetUpCheckTest, TheReportCarriesNoControls) {
  bbs_.WriteFile("BBS/FIDO.SYS", FidoSysBytes(1, 0,
                                              {{"C:\\FILES\\UPLOADS",
                                                "\xc2\x9d" "0;PWNED\xc2\x9c \x9b" "6n \x07\x0e caf\xc3\xa9", 0, 0}}));
  const std::map<std::string, std::string> env = {{"KVLDRIVES", bbs_.DriveMap()},
                                                  {"KVLOPT", "\xc2\x9d" "2;KV\xc2\x9c\x05"}};
  struct Run {
    std::string locale, area, options;
  };
  for (const Run& run : std::vector<Run>{
           {"C.UTF-8", "Area 1: C:\\FILES\\UPLOADS  (.0;PWNED. .6n .. caf\xc3\xa9)", "KVLOPT=.2;KV.."},
           {"C", "Area 1: C:\\FILES\\UPLOADS  (\xc2.0;PWNED\xc2. .6n .. caf\xc3\xa9)", "KVLOPT=\xc2.2;KV\xc2.."},
       }) {
    std::map<std::string, std::string> runEnv = env;
    runEnv["LC_ALL"] = run.locale;
    // The list argument on the command line names the BBS directory by a
    // path that holds a C1 byte: it names nothing.
    const ProgramResult result = RunProgram({"--check", "\x9b" "6n"}, runEnv, bbs_.Host("BBS"));
    EXPECT_TRUE(Has(result, run.area)) << testing::PrintToString(result.output);
    EXPECT_TRUE(Has(result, run.options)) << testing::PrintToString(result.output);
    EXPECT_NE(result.output.find("List argument: C:\\BBS\\.6N = "), std::string::npos)
        << testing::PrintToString(result.output);
    for (const char c : result.output) {
      const unsigned char byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7f && (byte < 0x80 || byte >= 0xa0)) ||
                  (run.locale == "C.UTF-8" && byte >= 0x80))
          << static_cast<int>(byte);
    }
    if (run.locale == "C.UTF-8") {
      EXPECT_EQ(result.output.find("\xc2\x9d"), std::string::npos);
      EXPECT_EQ(result.output.find("\xc2\x9c"), std::string::npos);
    }
  }
}

// The door trap: karvel.cfg beside the system files says SYSOP = F, but the
// door names the BBS directory on its command line from elsewhere, and
// karvel.cfg is read from the start directory only.
TEST_F(SetUpCheckTest, AKarvelCfgInTheBbsDirectoryNamedFromElsewhereIsNotRead) {
  bbs_.WriteFile("BBS/karvel.cfg", "SYSOP = F\r\n");
  std::filesystem::rename(bbs_.Host("FILES/UPLOADS"), bbs_.Host("files/UPLOADS"));
  std::filesystem::remove(bbs_.Host("FILES"));
  const std::string warning = "Sysop rights ON: " + bbs_.Host("BBS") + "/karvel.cfg is NOT read (start directory only)";
  const std::map<std::string, std::string> env = {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", ""}};

  ProgramResult result = Check({bbs_.Host("BBS")}, "", bbs_.Root());
  EXPECT_EQ(result.exitCode, 9) << result.output;
  EXPECT_TRUE(Has(result, "karvel.cfg: none found in the start directory C:\\ = " + bbs_.Root() +
                              ", so the built-in settings apply."))
      << result.output;
  EXPECT_TRUE(Has(result, "karvel.cfg: C:\\BBS\\karvel.cfg = " + bbs_.Root() +
                              "/BBS/karvel.cfg is NOT read: only the start directory's is (start the "
                              "program there, or use switch C)"))
      << result.output;
  EXPECT_TRUE(Has(result, "Result: a karvel.cfg not read (exit code 9)")) << result.output;

  // The door as the sysop set it up: start-up says so and waits for a key.
  {
    ProgramSession door({bbs_.Host("BBS")}, env, bbs_.Root());
    ASSERT_TRUE(door.WaitForKeyWait());
    EXPECT_NE(door.Output().find(warning), std::string::npos) << door.Screen().Dump();
    EXPECT_NE(door.Screen().Dump().find("press any key to continue"), std::string::npos);
    door.HangUp();
  }
  // With switch C no caller has sysop rights: nothing to warn of at start-up.
  {
    ProgramSession door({"C", bbs_.Host("BBS")}, env, bbs_.Root());
    ASSERT_TRUE(door.WaitForKeyWait());
    EXPECT_EQ(door.Output().find("is NOT read"), std::string::npos) << door.Screen().Dump();
    door.HangUp();
  }
  // Started in the BBS directory, the file is read and nothing is said.
  result = Check({}, "", bbs_.Host("BBS"));
  EXPECT_EQ(result.output.find("NOT read"), std::string::npos) << result.output;
  EXPECT_TRUE(Has(result, "karvel.cfg: read C:\\BBS\\karvel.cfg = " + bbs_.Root() + "/BBS/karvel.cfg, 1 line"))
      << result.output;
}

// The names in a host directory, sorted.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Run as an ordinary user who may not write one area and may not read the
// other's catalogue, the check says which areas a session would fail in and
// why, and leaves nothing behind where it could write.
TEST_F(SetUpCheckTest, AreasTheUserCannotWriteOrReadAreNamedWithTheReason) {
  std::filesystem::rename(bbs_.Host("FILES/UPLOADS"), bbs_.Host("files/UPLOADS"));
  std::filesystem::remove(bbs_.Host("FILES"));
  bbs_.WriteFile("files/games/FILES.BBS", "CHESS.ZIP  Chess\r\n");
  const std::vector<std::string> before = Names(bbs_.Host("files/games"));
  const std::string report = bbs_.Root() + "/report.txt";
  const std::string userFile = bbs_.Root() + "/user.txt";
  std::string why;
  const int code = AsOrdinaryUser(
      bbs_.Root(),
      [&] {
        std::filesystem::permissions(bbs_.Host("files/UPLOADS"), std::filesystem::perms(0555));
        std::filesystem::permissions(bbs_.Host("files/games/FILES.BBS"), std::filesystem::perms(0));
        const ProgramResult result = Check();
        std::ofstream(report) << result.output;
        std::ofstream(userFile) << dos::RunningUser();
        std::filesystem::permissions(bbs_.Host("files/UPLOADS"), std::filesystem::perms(0755));
        return result.exitCode;
      },
      &why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 9);
  ProgramResult result;
  result.output = bbs_.ReadFile("report.txt");
  const std::string user = bbs_.ReadFile("user.txt");
  for (const std::string& line : std::vector<std::string>{
           "Checked as: " + user + ", who must be the user the door or cron job runs as",
           "  " + bbs_.Root() + "/files/UPLOADS: found; 1 file present, 1 missing, 1 orphan",
           "  a session as " + user + " would fail here: cannot create files in it: Permission denied",
           // The loader takes a catalogue it cannot open for none.
           "  " + bbs_.Root() + "/files/games: found; 0 files present, 0 missing, 1 orphan (no FILES.BBS yet)",
           "  a session as " + user + " would fail here: cannot read FILES.BBS: Permission denied",
           "Result: 2 areas not usable (exit code 9)",
       }) {
    EXPECT_TRUE(Has(result, line)) << line << "\n" << result.output;
  }
  EXPECT_EQ(Names(bbs_.Host("files/games")), before);
}

// What the 8.3 directory search does not show, and catalogue lines that name
// a file twice, are counted per area with the first names; they change no
// session, so the check still ends with 0.
TEST_F(SetUpCheckTest, NamesTheEditorCannotShowAreCountedWithTheFirstFew) {
  std::filesystem::rename(bbs_.Host("FILES/UPLOADS"), bbs_.Host("files/UPLOADS"));
  std::filesystem::remove(bbs_.Host("FILES"));
  bbs_.WriteFile("files/UPLOADS/FILES.BBS", "FOO.ZIP  A foo\r\nGONE.ZIP Gone\r\nfoo.zip  Again\r\n");
  for (const char* name : {"linux-6.1.tar.xz", "My Game.zip", "a.b.c", "verylongname.txt", "foo.zip", "Foo.Zip",
                           ".hidden-upload.tar.gz"}) {
    bbs_.WriteFile(std::string("files/UPLOADS/") + name, "x");
  }
  bbs_.MakeDir("files/UPLOADS/a-subdirectory.d");
  const ProgramResult result = Check();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  for (const std::string& line : std::vector<std::string>{
           "  " + bbs_.Root() + "/files/UPLOADS: found; 1 file present, 2 missing, 1 orphan",
           "  not shown: 4 files have no 8.3 name (My Game.zip, a.b.c, linux-6.1.tar.xz, ...)",
           "  not shown: 2 files differ from another only in case (Foo.Zip beside FOO.ZIP, foo.zip beside "
           "FOO.ZIP)",
           "  FILES.BBS names 1 file a second time (FOO.ZIP): each later line shows as Missing",
           "Result: no problems found, 3 notes above (exit code 0)",
       }) {
    EXPECT_TRUE(Has(result, line)) << line << "\n" << result.output;
  }
  EXPECT_EQ(result.output.find("hidden"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("subdirectory"), std::string::npos) << result.output;

  // Under LONG NAMES only the names its rule refuses are not shown, and
  // long names in two cases are twins like 8.3 names.
  bbs_.WriteFile("BBS/karvel.cfg", "LONG NAMES = T\r\n");
  bbs_.WriteFile("files/UPLOADS/Linux-6.1.tar.xz", "x");
  const ProgramResult longNames = Check();
  EXPECT_EQ(longNames.exitCode, 0) << longNames.output;
  for (const std::string& line : std::vector<std::string>{
           "  " + bbs_.Root() + "/files/UPLOADS: found; 1 file present, 2 missing, 4 orphans",
           "  not shown: 1 file has a name LONG NAMES does not take (a blank, a control character or one of "
           "\" * / : < > ? \\ |) (My Game.zip)",
           "  not shown: 3 files differ from another only in case (Foo.Zip beside FOO.ZIP, foo.zip beside "
           "FOO.ZIP, linux-6.1.tar.xz beside Linux-6.1.tar.xz)",
       }) {
    EXPECT_TRUE(Has(longNames, line)) << line << "\n" << longNames.output;
  }
}

// With switch C the check shows the caller a door would serve, and each area
// their level or keys hide, with what is lacking.
TEST_F(SetUpCheckTest, SwitchCShowsTheCallerAndTheAreasTheirRightsHide) {
  constexpr uint32_t kKey1 = 1u << 0, kKey2 = 1u << 1, kKey3 = 1u << 2, kKey4 = 1u << 3;
  bbs_.WriteFile("BBS/FIDO.SYS", FidoSysBytes(2, 0,
                                              {{"C:\\FILES\\UPLOADS", "Uploads", 0, 0},
                                               {"C:\\FILES\\STAFF", "Staff", 5, 0},
                                               {"C:\\FILES\\KEYED", "Keyed", 1, kKey1 | kKey4},
                                               {"C:\\FILES\\BOTH", "Both", 6, kKey2 | kKey3}}));
  bbs_.WriteFile("BBS/CALLER.SYS",
                 CallerSysBytes({{"The Sysop", 7, 0, 0}, {"Ann Caller", 2, kKey1 | kKey3, 0}}));
  ProgramResult result = Check({"C"});
  for (const std::string& line : std::vector<std::string>{
           "Rights: no sysop rights (switch C or SYSOP = F): no DOS command, no temporary areas",
           "Caller: record 2 of CALLER.SYS, Ann Caller, level 2, keys 1 3",
           "  area 2 hidden: C:\\FILES\\STAFF needs level 5 (the caller has 2)",
           "  area 3 hidden: C:\\FILES\\KEYED needs keys 1 4 (the caller lacks 4)",
           "  area 4 hidden: C:\\FILES\\BOTH needs level 6 (the caller has 2) and keys 2 3 (the caller lacks 2)",
           "Area 1: C:\\FILES\\UPLOADS  (Uploads)",
       }) {
    EXPECT_TRUE(Has(result, line)) << line << "\n" << result.output;
  }
  EXPECT_EQ(result.output.find("Area 2:"), std::string::npos) << result.output;

  // Record 1 has level 7: sysop rights even with switch C.
  bbs_.WriteFile("BBS/FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\FILES\\UPLOADS", "Uploads", 0, 0}}));
  result = Check({"C"});
  EXPECT_TRUE(Has(result, "Rights: sysop: the caller in record 1 of CALLER.SYS, The Sysop, has level 7; the "
                          "DOS command and temporary areas are open"))
      << result.output;
  result = Check();
  EXPECT_TRUE(Has(result, "Rights: sysop (no switch C, SYSOP is not F): the DOS command and temporary areas "
                          "are open to whoever runs the session"))
      << result.output;
}

}  // namespace
}  // namespace kvl::test
