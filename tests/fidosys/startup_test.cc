// Start-up resolution: options, saved colours, the area source, the readers'
// failures and the one pause.
#include "fidosys/startup.h"

#include <filesystem>

#include "fidosys_fixture.h"
#include "platform/drives.h"
#include "platform/lookup_scope.h"
#include "support/system_files.h"
#include "term/io_error_text.h"

namespace kvl::test {
namespace {

const std::string kPause = "press any key to continue ... ";
const std::string kFatal = "FATAL ERROR Finding or Reading System File(s)";

class StartupTest : public FidosysTest {
 protected:
  void Run(const std::vector<std::string>& parameters, int expectedError = 0) {
    dos::SetParameters(parameters);
    error_ = -1;
    ResolveStartup(start_, areas_, statement_, error_);
    EXPECT_EQ(error_, expectedError);
  }
  std::string Folder(int n) const { return Slot(areas_, n).Folder(); }

  StartState start_;
  AreaTable areas_;
  std::string statement_;
  int error_ = -1;
};

// Which files are in the directory decides the source (switch H only where
// FIDO.SYS is absent).
TEST_F(StartupTest, SourceChoice) {
  struct Case {
    const char* what;
    bool fido, bbs, dat, switchH;
    AreaSourceKind source;
    const char* folder;  // area 1 as read
  };
  const std::vector<Case> cases = {
      {"FIDO.SYS first", true, true, true, false, AreaSourceKind::FidoSys, "C:\\FROMFIDO"},
      {"FIDO.SYS even with H", true, true, true, true, AreaSourceKind::FidoSys, "C:\\FROMFIDO"},
      {"SYSTEMnn.BBS without H", false, true, true, false, AreaSourceKind::SystemBbs, "C:\\FROMBBS"},
      {"SYSTEMnn.DAT with H", false, true, true, true, AreaSourceKind::SystemDat, "C:\\FROMDAT"},
      {"SYSTEMnn.DAT when no .BBS", false, false, true, false, AreaSourceKind::SystemBbs, "C:\\FROMDAT"},
  };
  for (const char* dir : {"FROMFIDO", "FROMBBS", "FROMDAT"}) bbs_.MakeDir(dir);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string here = "CASE" + std::to_string(i);
    if (c.fido) bbs_.WriteFile(here + "/FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\FROMFIDO", "", 0, 0}}));
    if (c.bbs) bbs_.WriteFile(here + "/SYSTEM1.BBS", SystemBbsBytes("C:\\FROMBBS"));
    if (c.dat) bbs_.WriteFile(here + "/SYSTEM1.DAT", SystemDatBytes("C:\\FROMDAT", "From DAT"));
    std::filesystem::current_path(bbs_.Host(here));
    settings = Settings{};
    areas_ = AreaTable{};
    Run(c.switchH ? std::vector<std::string>{"H"} : std::vector<std::string>{});
    EXPECT_EQ(settings.AreaSource, c.source);
    EXPECT_EQ(Folder(1), c.folder);
    EXPECT_EQ(dos::GetCurrentDir(0), "C:\\" + here);
  }
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

TEST_F(StartupTest, ListFileArgument) {
  bbs_.MakeDir("FILES/NEW");
  bbs_.MakeDir("FILES/CD");
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\NOT\\THIS", "", 0, 0}}));
  bbs_.WriteFile("LISTS/areas.lst", CrLfLines({"c:\\files\\new New_uploads", "FILES\\CD CD-ROM"}));
  Run({"lists/areas.lst"});
  EXPECT_EQ(settings.AreaSource, AreaSourceKind::ListFile);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading LISTS\\AREAS.LST"}));
  EXPECT_EQ(areas_.LastArea, 256);
  EXPECT_EQ(Folder(1), "C:\\FILES\\NEW");
  EXPECT_EQ(Slot(areas_, 1).AreaDescription, "New uploads");
  EXPECT_EQ(Folder(2), "C:\\FILES\\CD");  // relative to the current directory
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

// A BBS copied from DOS: the list and the areas named in capitals, spelled
// in lower case on disk. The configuration, the list and the areas are
// looked up in one scope: each directory whose names are compared ignoring
// case is read once for the whole start-up, the start directory too (where
// karvel.cfg and AREAS.LST are not found as written).
TEST_F(StartupTest, EachDirectoryIsReadOnce) {
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) {
    bbs_.MakeDir("bbs/files/area" + std::to_string(i));
    lines.push_back("C:\\BBS\\FILES\\AREA" + std::to_string(i) + " Area_" + std::to_string(i));
  }
  bbs_.WriteFile("bbs/areas.lst", CrLfLines(lines));
  std::filesystem::current_path(bbs_.Host("bbs"));
  dos::ResetCallCounts();
  Run({"AREAS.LST"});
  EXPECT_EQ(settings.AreaSource, AreaSourceKind::ListFile);
  EXPECT_EQ(TakenSlots(areas_).size(), 20u);
  EXPECT_EQ(Folder(20), "C:\\bbs\\files\\area19");
  // The start directory, the root (for BBS) and bbs/files (for AREAn).
  EXPECT_EQ(dos::CallCount(dos::CountedCall::DirectoryRead), 3);
}

// The argument may name the BBS directory: its system files are read and
// relative area paths are taken from there; the exit still goes back to the
// directory the program was started in.
TEST_F(StartupTest, DirectoryArgument) {
  bbs_.MakeDir("FIDO/FILES/NEW");
  bbs_.MakeDir("HOME");
  bbs_.WriteFile("FIDO/FIDO.SYS", FidoSysBytes(1, 0, {{"FILES\\NEW", "Relative", 0, 0}}));
  std::filesystem::current_path(bbs_.Host("HOME"));
  Run({"C:\\FIDO"});
  EXPECT_EQ(settings.AreaSource, AreaSourceKind::FidoSys);
  EXPECT_EQ(Folder(1), "C:\\FIDO\\FILES\\NEW");
  EXPECT_EQ(start_.StartDirectory, "C:\\HOME");
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\FIDO");
}

TEST_F(StartupTest, ArgumentThatIsNeitherFileNorDirectory) {
  bbs_.MakeDir("A");
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("C:\\A"));
  auto keyed = std::make_unique<RecordingTerminal>("x");
  screen_ = keyed.get();
  SwapTerminal(std::move(keyed));
  Run({"C:\\NOWHERE.LST"});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Unable to find: C:\\NOWHERE.LST", "Reading SYSTEMnn.BBS Files", kPause}));
  EXPECT_EQ(screen_->KeyWaits(), 1);
  EXPECT_EQ(settings.AreaSource, AreaSourceKind::SystemBbs);
  EXPECT_EQ(Folder(1), "C:\\A");
}

// The check sees the whole path a reader found, not the 56 characters that
// ParentPath holds: cut, this one would name another directory that exists.
TEST_F(StartupTest, PathLongerThanItsFieldIsRefusedNotCut) {
  const std::string parent(53, 'L');  // "C:\" + 53 = 56 characters
  bbs_.MakeDir(parent + "/SUB");
  bbs_.WriteFile("AREAS.LST", CrLfLines({"C:\\" + parent + "\\SUB Too_long"}));
  Run({"AREAS.LST"});
  EXPECT_EQ(Lines().at(1), "C:\\" + parent + "\\SUB PATH TOO LONG");
  EXPECT_FALSE(areas_.HasArea(1));
  EXPECT_EQ(Lines().back(), kPause);
}

TEST_F(StartupTest, NoSystemFilesIsFatal) {
  Run({}, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading SYSTEMnn.BBS Files", "Reading SYSTEMnn.DAT Files (Hex nn values)",
                                               kFatal, kPause}));
  EXPECT_EQ(areas_.LastArea, -1);
  EXPECT_EQ(screen_->KeyWaits(), 1);
}

// A karvel.cfg that fails in the middle of reading stops the start-up: a
// half-read file could drop a later SYSOP = F.
TEST_F(StartupTest, UnreadableConfigurationIsFatal) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem";
  std::filesystem::create_symlink("/proc/self/mem", bbs_.Host("karvel.cfg"));
  Run({}, 1);
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines().front(), "karvel.cfg disk read error ");
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

TEST_F(StartupTest, FailingReadersGiveTheirCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> parameters;
    std::string file, bytes;
    int error;
    std::string line;  // the reader's last line before the fatal one
  };
  const std::vector<Case> cases = {
      {"no CALLER.SYS", {"C"}, "FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\A", "", 0, 0}}), 1,
       "caller.sys" + IoErrorMessage(2)},
      {"unreadable SYSTEMnn.DAT", {"H"}, "SYSTEM3.DAT", "short", 2, "READ - SYSTEM3.DAT" + IoErrorMessage(100)},
      {"missing list file and no system files", {"C:\\GONE.LST"}, "", "", 1, "Reading SYSTEMnn.DAT Files (Hex nn values)"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string here = "CASE" + std::to_string(i);
    bbs_.MakeDir(here);
    if (!c.file.empty()) bbs_.WriteFile(here + "/" + c.file, c.bytes);
    std::filesystem::current_path(bbs_.Host(here));
    settings = Settings{};
    auto fresh = std::make_unique<RecordingTerminal>();
    screen_ = fresh.get();
    SwapTerminal(std::move(fresh));
    Run(c.parameters, c.error);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], kFatal);
    EXPECT_EQ(lines.back(), kPause);
    EXPECT_EQ(areas_.LastArea, -1);
    EXPECT_EQ(lines[lines.size() - 3], c.line);
  }
}

// The failed SYSTEMnn.BBS leaves its line; the SYSTEMnn.DAT files then give
// a sound table, so nothing else went wrong and start-up does not pause.
TEST_F(StartupTest, UnreadableBbsFileFallsBackToDatFiles) {
  bbs_.MakeDir("FIVE");
  bbs_.WriteFile("SYSTEM5.BBS", "too short");
  bbs_.WriteFile("SYSTEM5.DAT", SystemDatBytes("C:\\FIVE", "Five"));
  Run({});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading SYSTEMnn.BBS Files",
                                               "READ - SYSTEM5.BBS" + IoErrorMessage(100),
                                               "Reading SYSTEMnn.DAT Files (Hex nn values)"}));
  EXPECT_EQ(screen_->KeyWaits(), 0);
  EXPECT_EQ(settings.AreaSource, AreaSourceKind::SystemBbs);  // DIR.BBS is still written
  EXPECT_EQ(areas_.LastArea, 255);
  EXPECT_EQ(Folder(5), "C:\\FIVE");
  EXPECT_EQ(Slot(areas_, 5).AreaDescription, "Five");
}

TEST_F(StartupTest, TwoMissingDirectoriesOnePause) {
  bbs_.MakeDir("FILES/HERE");
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\FILES\\GONE", "", 0, 0}, {"FILES\\HERE", "", 0, 0},
                                                 {"\\FILES\\LOST", "", 0, 0}}));
  Run({});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading FIDO.SYS", "C:\\FILES\\GONE NOT FOUND",
                                               "C:\\FILES\\LOST NOT FOUND", kPause}));
  EXPECT_EQ(screen_->KeyWaits(), 1);
  // The pause is a line of its own: the key is waited for below it.
  EXPECT_EQ(screen_->LineAtKeyWait(), "");
  EXPECT_EQ(TakenSlots(areas_), (std::vector<int>{2}));
  EXPECT_EQ(areas_.LastArea, 3 + 5);
}

TEST_F(StartupTest, BatchModeNeverPauses) {
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\FILES\\GONE", "", 0, 0}}));
  Run({"send", "1", "to", "list.txt"});
  EXPECT_TRUE(settings.BatchSend);
  EXPECT_EQ(statement_, "SEND 1 TO LIST.TXT ");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading FIDO.SYS", "C:\\FILES\\GONE NOT FOUND"}));
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

TEST_F(StartupTest, BatchModeFatalErrorDoesNotPauseEither) {
  Run({"SEND", "1", "TO", "X"}, 1);
  EXPECT_EQ(Lines().back(), kFatal);
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

TEST_F(StartupTest, SavedColoursAreTheNormalPairInRemoteMode) {
  bbs_.MakeDir("A");
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("C:\\A"));
  bbs_.WriteFile("karvel.cfg", "NORM FG = 14\r\nNORM BG = 1\r\n");
  Run({});
  EXPECT_EQ(start_.SavedFg, 14);
  EXPECT_EQ(start_.SavedBg, 1);
  EXPECT_EQ(start_.StartDirectory, "C:\\");
}

TEST_F(StartupTest, UseColorOffTurnsEveryPairOff) {
  bbs_.MakeDir("A");
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("C:\\A"));
  Run({"N"});
  for (const ColorPair& pair : settings.Colors) {
    EXPECT_EQ(pair.fg, 255);
    EXPECT_EQ(pair.bg, 255);
  }
  EXPECT_EQ(start_.SavedFg, 255);
  EXPECT_EQ(start_.SavedBg, 255);
  EXPECT_EQ(screen_->ColorChanges(), 0);
}

TEST_F(StartupTest, StartDirectoryOutsideEveryDrive) {
  bbs_.MakeDir("DRIVE");
  setenv("KVLDRIVES", ("C=" + bbs_.Host("DRIVE")).c_str(), 1);
  Run({}, 1);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NE(Lines()[0].find(bbs_.Root()), std::string::npos) << Lines()[0];
  EXPECT_EQ(areas_.LastArea, -1);
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

// Words from the command line, KVLDRIVES and the area source come back in
// messages with their control bytes (an escape sequence among them) shown as
// ".".
TEST_F(StartupTest, RepeatedWordsShowTheirControlBytesAsDots) {
  auto freshScreen = [this] {
    auto fresh = std::make_unique<RecordingTerminal>();
    screen_ = fresh.get();
    SwapTerminal(std::move(fresh));
  };
  bbs_.MakeDir("A");
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("C:\\A"));
  Run({"C:\\NO\x07WHERE\x1b]0;T"});
  EXPECT_EQ(Lines().at(0), "Unable to find: C:\\NO.WHERE.]0;T");

  freshScreen();
  bbs_.WriteFile("AREAS.LST", CrLfLines({"C:\\NO\x01PE Gone"}));
  Run({"AREAS.LST"});
  EXPECT_EQ(Lines().at(1), "C:\\NO.PE NOT FOUND");

  const std::string drives = std::getenv("KVLDRIVES");
  for (const auto& [map, shown] : std::vector<std::pair<std::string, std::string>>{
           {drives + ";\x1b[6n\x07", "KVLDRIVES: \".[6n.\" is not a drive letter"},
           {"C=/no\x1b[6nwhere", "(C=/no.[6nwhere)"}}) {
    freshScreen();
    setenv("KVLDRIVES", map.c_str(), 1);
    Run({}, 1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find(shown), std::string::npos) << testing::PrintToString(Lines()[0]);
  }
  setenv("KVLDRIVES", drives.c_str(), 1);
}

}  // namespace
}  // namespace kvl::test
