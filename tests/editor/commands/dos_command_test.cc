// The DOS command: who may use it, what command line the interpreter gets,
// where it runs, and that every drive's current directory is as it was
// afterwards, even when a directory cannot be entered.
#include "editor/commands/dos_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "records/settings.h"
#include "editor/core/command_bar.h"
#include "editor/core/editor_fixture.h"
#include "platform/drives.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// A host file's contents, "" when it cannot be read.
std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The directory a "pwd > FILE" wrote, without its line end.
fs::path WrittenDirectory(const std::string& path) {
  std::string text = ReadHost(path);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text.empty() ? fs::path() : fs::canonical(text);
}

// What the screen showed when the text `until` had been written, starting
// at the clear screen before it.
std::string ScreenPart(const std::string& output, const std::string& until) {
  const std::size_t end = output.rfind(until);
  if (end == std::string::npos) return {};
  const std::size_t start = output.rfind("\x1b[2J", end);
  return output.substr(start, end + until.size() - start);
}

constexpr const char* kPressAnyKey = "   press any key to continue ... ";
constexpr const char* kCtrlR = "\x12";  // end of the field
constexpr const char* kCtrlG = "\x07";  // delete the character under the cursor

class DosCommandTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    bbs = std::make_unique<TempBbs>(/*withDriveD=*/true);
    bbs->MakeDir("BBS/UPLOADS");
    bbs->MakeDir("BBS/HOME");
    fs::create_directories(bbs->RootD() + "/FILES");
    fs::create_directories(bbs->RootD() + "/OTHER");
    setenv("COMSPEC", "/bin/sh", 1);
    // Drive D stands in D:\OTHER, drive C (current) in C:\BBS\HOME.
    ASSERT_TRUE(dos::ChangeDir("D:\\OTHER"));
    ASSERT_TRUE(dos::ChangeDir("C:\\BBS\\HOME"));
    Add(FileLine(EntryKind::Present, "A.ZIP", 5, "The A file"));
    Add(CommentLine(" A comment"));
  }
  void TearDown() override {
    unsetenv("COMSPEC");
    bbs.reset();
    EditorFixture::TearDown();
  }

  void PutAreaOnDriveD() {
    areas.Slots[2]->ParentPath = "D:\\";
    areas.Slots[2]->DirName = "FILES";
  }

  // A COMSPEC that writes how many arguments it got and what they were to
  // ARGS.TXT in the directory it runs in.
  void UseRecordingInterpreter() {
    const std::string script = bbs->Host("record.sh");
    bbs->WriteFile("record.sh", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > ARGS.TXT\n");
    fs::permissions(script, fs::perms::owner_all);
    setenv("COMSPEC", script.c_str(), 1);
  }

  // Runs C on `line` with the keys typed.
  std::string Run(const std::string& keys, int line = 1) {
    const std::string output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = line;
          state.RedrawPage = false;
          state.HeaderText = "C:\\BBS\\UPLOADS     New uploads";
          RunDosCommand(state);
          redrawPage = state.RedrawPage;
        },
        keys);
    screen.Feed(output);
    return output;
  }

  void ExpectDirectoriesAsBefore() {
    EXPECT_EQ(dos::CurrentDrive(), 'C');
    EXPECT_EQ(dos::GetCurrentDir(), "C:\\BBS\\HOME");
    EXPECT_EQ(dos::GetCurrentDir(3), "C:\\BBS\\HOME");
    EXPECT_EQ(dos::GetCurrentDir(4), "D:\\OTHER");
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(bbs->Host("BBS/HOME")));
  }

  std::unique_ptr<TempBbs> bbs;
  VtScreen screen;
  bool redrawPage = false;
};

TEST_F(DosCommandTest, WithoutSysopRightsNothingHappens) {
  settings.Sysop = false;
  UseRecordingInterpreter();
  EXPECT_EQ(Run("\rx"), "");
  EXPECT_FALSE(redrawPage);
  EXPECT_FALSE(bbs->Exists("BBS/UPLOADS/ARGS.TXT"));
  EXPECT_FALSE(bbs->Exists("BBS/HOME/ARGS.TXT"));
  ExpectDirectoriesAsBefore();
}

TEST_F(DosCommandTest, CommandRunsInTheAreasDirectory) {
  settings.EditInsert = true;
  bbs->WriteFile("BBS/UPLOADS/A.ZIP", "aaaaa");
  // "cp " typed in front of the offered name, more after its end.
  const std::string output = Run(std::string("cp ") + kCtrlR + " COPY.ZIP && pwd > WHERE.TXT\r" + "x");
  EXPECT_NE(output.find("Enter a DOS command     (or \"*\" to Abort)"), std::string::npos);
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/COPY.ZIP"), "aaaaa");
  EXPECT_EQ(WrittenDirectory(bbs->Host("BBS/UPLOADS/WHERE.TXT")), fs::canonical(bbs->Host("BBS/UPLOADS")));
  EXPECT_NE(output.find("\r\n   press any key to continue ... "), std::string::npos);
  EXPECT_EQ(output.find("DOS Error"), std::string::npos);
  EXPECT_FALSE(CallerWentAway());
  ExpectDirectoriesAsBefore();

  // The screen was cleared after the key; rows 1 and 23 are back.
  EXPECT_TRUE(redrawPage);
  EXPECT_EQ(screen.RowTrimmed(1), std::string(24, ' ') + "C:\\BBS\\UPLOADS     New uploads");
  EXPECT_EQ(screen.Row(23).substr(0, CommandBar().size()), CommandBar());
  ExpectPcColors(screen, 1, 1, settings.Colors[Border].fg, settings.Colors[Border].bg);
  ExpectPcColors(screen, 1, 23, settings.Colors[Border].fg, settings.Colors[Border].bg);
  for (int row = 2; row <= 22; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
}

TEST_F(DosCommandTest, AreaOnAnotherDriveLeavesBothDrivesAsTheyWere) {
  PutAreaOnDriveD();
  Run(std::string(5, *kCtrlG) + "pwd > WHERE.TXT\rx");
  EXPECT_EQ(WrittenDirectory(bbs->RootD() + "/FILES/WHERE.TXT"), fs::canonical(bbs->RootD() + "/FILES"));
  ExpectDirectoriesAsBefore();
}

TEST_F(DosCommandTest, CommandLineIsSlashCAndTheEditedLine) {
  UseRecordingInterpreter();
  settings.EditInsert = true;
  // Enter on a file line: the offered name alone.
  Run("\rx");
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/ARGS.TXT"), "2|-c|A.ZIP|");
  // The ESC CHAR typed in the field reaches the command as it was typed.
  Run(std::string(kCtrlR) + " ~/x\rx");
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/ARGS.TXT"), "2|-c|A.ZIP ~/x|");
  // A comment line offers nothing, and an empty line starts the shell
  // without arguments.
  Run("\rx", 2);
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/ARGS.TXT"), "0|");
  // So does an empty listing.
  NewListing(10);
  fs::remove(bbs->Host("BBS/UPLOADS/ARGS.TXT"));
  Run("\rx", 0);
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/ARGS.TXT"), "0|");
  ExpectDirectoriesAsBefore();
}

// Under LONG NAMES the command starts from a long name as spelled on disk,
// whole (a shell finds the file by that spelling only).
TEST_F(DosCommandTest, ALongNameIsOfferedAsSpelledOnDisk) {
  UseRecordingInterpreter();
  settings.LongNames = true;
  auto entry = FileLine(EntryKind::Present, "LINUX-6.1.TAR.XZ", 5, "The kernel");
  entry->Spelling = "linux-6.1.tar.xz";
  Add(std::move(entry));
  Run("\rx", 3);
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/ARGS.TXT"), "2|-c|linux-6.1.tar.xz|");
}

// A command that fills the field reaches the interpreter whole: "/c " in
// front does not cut its last characters off.
TEST_F(DosCommandTest, FullLengthCommandIsNotCut) {
  UseRecordingInterpreter();
  const std::string command = "echo " + std::string(118, 'x') + " end";
  ASSERT_EQ(command.size(), 127u);
  Run(std::string(5, *kCtrlG) + command + "\rx");
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/ARGS.TXT"), "2|-c|" + command + "|");
}

TEST_F(DosCommandTest, StarAborts) {
  UseRecordingInterpreter();
  const std::string output = Run(std::string(5, *kCtrlG) + "*\rx");
  EXPECT_TRUE(redrawPage);
  EXPECT_EQ(output.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(output.find("press any key"), std::string::npos);
  EXPECT_FALSE(bbs->Exists("BBS/UPLOADS/ARGS.TXT"));
  ExpectDirectoriesAsBefore();
}

TEST_F(DosCommandTest, InterpreterThatCannotStartShowsTheDosError) {
  setenv("COMSPEC", "/nonexistent/shell", 1);
  const std::string output = Run("\rx");
  EXPECT_FALSE(CallerWentAway());
  VtScreen before;
  before.Feed(ScreenPart(output, kPressAnyKey));
  EXPECT_EQ(before.RowTrimmed(1), "");
  EXPECT_EQ(before.RowTrimmed(2), " DOS Error #2    press any key to continue ...");
  ExpectPcColors(before, 2, 2, settings.Colors[Error].fg, settings.Colors[Error].bg);
  ExpectPcColors(before, 18, 2, settings.Colors[Normal].fg, settings.Colors[Normal].bg);
  ExpectDirectoriesAsBefore();
}

TEST_F(DosCommandTest, AreaDirectoryThatIsGoneIsReportedAndNothingRuns) {
  UseRecordingInterpreter();
  areas.Slots[2]->DirName = "GONE";
  const std::string output = Run("\rx");
  VtScreen before;
  before.Feed(ScreenPart(output, kPressAnyKey));
  EXPECT_EQ(before.RowTrimmed(1), " Change Directory - C:\\BBS\\GONE path not found");
  EXPECT_EQ(before.RowTrimmed(2), "   press any key to continue ...");
  ExpectPcColors(before, 2, 1, settings.Colors[Error].fg, settings.Colors[Error].bg);
  EXPECT_FALSE(CallerWentAway());
  EXPECT_FALSE(bbs->Exists("BBS/HOME/ARGS.TXT"));
  EXPECT_FALSE(bbs->Exists("ARGS.TXT"));
  EXPECT_TRUE(redrawPage);
  EXPECT_EQ(screen.Row(23).substr(0, CommandBar().size()), CommandBar());
  ExpectDirectoriesAsBefore();
}

TEST_F(DosCommandTest, SavedDirectoryThatIsGoneIsReportedAndTheRestRestored) {
  PutAreaOnDriveD();
  // The command removes drive D's saved directory.
  const std::string output = Run(std::string(5, *kCtrlG) + "rmdir ../OTHER\rxy");
  EXPECT_FALSE(fs::exists(bbs->RootD() + "/OTHER"));
  VtScreen after;
  after.Feed(ScreenPart(output, kPressAnyKey));
  EXPECT_EQ(after.RowTrimmed(1), " Change Directory - D:\\OTHER path not found");
  EXPECT_EQ(after.RowTrimmed(2), "   press any key to continue ...");
  EXPECT_FALSE(CallerWentAway());  // x and y answered the two waits
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::GetCurrentDir(), "C:\\BBS\\HOME");
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(bbs->Host("BBS/HOME")));
}

}  // namespace
}  // namespace kvl::test
