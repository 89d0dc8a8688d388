// The caller hanging up at every prompt of the program: the built binary is
// led by a key script to one question, message or field, the link is closed
// there, and the program must end with the caller-gone exit code, having
// written back the listing it was editing when that listing was changed (and
// nothing else). One row per prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e_tree.h"
#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

constexpr int kCallerGone = 20;

// Area 3 (NEW) opened with switch A: its two orphans are adopted at load, so
// the listing is changed from the first key on and the hang-up writes this.
const std::string kNewAdopted = "LISTED.ZIP   Listed upload\r\nSTRAY1.ZIP   \r\nSTRAY2.ZIP   \r\n\x1a";
const std::string kNewBefore = "LISTED.ZIP   Listed upload\r\n\x1a";

struct Prompt {
  std::string name;     // the row's name in the test's name
  std::string options;  // KVLOPT
  std::vector<std::string> steps;  // keys, each sent and waited for
  std::string shows;               // a text on the screen at the prompt
  // Expected after the hang-up: the FILES.BBS of `area` (relative to the
  // tree); "" in `written` means the area's catalogue is left as it was.
  std::string area;
  std::string written;
  // Changes to the tree before the program starts, and after the first step
  // (the area is open by then): a file deleted or added from outside.
  std::function<void(const TempBbs&)> setUp = nullptr;
  std::function<void(const TempBbs&)> meanwhile = nullptr;
  // Further checks of the tree after the end.
  std::function<void(const TempBbs&)> check = nullptr;
};

// A failing row is named, not dumped as bytes.
void PrintTo(const Prompt& prompt, std::ostream* out) { *out << prompt.name; }

void Remove(const TempBbs& bbs, const std::string& relative) { std::filesystem::remove_all(bbs.Host(relative)); }

std::vector<Prompt> Prompts() {
  const std::string main = "FILES/MAIN", fresh = "FILES/NEW";
  return {
      // ---------------------------------------------------------------- start-up and menu
      {"StartUpPause", "", {}, "press any key to continue ... ", main, "",
       [](const TempBbs& bbs) { Remove(bbs, "FILES/EMPTY"); }},
      {"Menu", "", {}, "<S>end to a file or <Q>uit", main, ""},
      {"ExpandedInfoArea", "", {"E"}, "display info about which area <#> or <Q>uit -> ", main, ""},
      {"SendAreaNumbers", "", {"S"}, "the Area Numbers to send to a file:", main, ""},
      {"SendFileName", "", {"S", "1\r"}, "Enter [path] file name: ", main, ""},
      {"SendAppendOrRewrite", "", {"S", "1\r", "OUT.TXT\r"}, "<A>ppend-to, <R>ewrite the file, or ESC ? ", main, "",
       [](const TempBbs& bbs) { bbs.WriteFile("BBS/OUT.TXT", "kept\r\n"); }, nullptr,
       [](const TempBbs& bbs) { EXPECT_EQ(bbs.ReadFile("BBS/OUT.TXT"), "kept\r\n"); }},
      {"SendFailed", "", {"S", "1\r", "Z:\\X.TXT\r"}, "press any key to continue ... ", main, ""},
      {"TempAreaPath", "", {"5\r"}, "Path for TEMP Area 5: ", main, ""},
      {"TempAreaCreate", "", {"5\r", "SCRATCH\r"}, " does not exist - create it? (y/n) ", main, "", nullptr, nullptr,
       [](const TempBbs& bbs) { EXPECT_FALSE(bbs.Exists("BBS/SCRATCH")); }},
      {"TempAreaPathTooLong", "", {"5\r", "LONGDIRECTORYNAME\r", "Y"}, "Path too long for an area: ", main, ""},
      {"TempAreaUnableToCreate", "", {"5\r", "FIDO.SYS\\SUB\r", "Y"}, "Unable to create FIDO.SYS\\SUB", main, ""},

      // ---------------------------------------------------------------- the editor
      {"EditorUnchanged", "", {"1\r"}, "FILE01.ZIP", main, "", nullptr, nullptr,
       [](const TempBbs& bbs) { EXPECT_FALSE(bbs.Exists("FILES/MAIN/FILES.BAK")); }},
      {"EditorChanged", "A", {"3\r"}, "STRAY2.ZIP", fresh, kNewAdopted, nullptr, nullptr,
       [](const TempBbs& bbs) { EXPECT_EQ(bbs.ReadFile("FILES/NEW/FILES.BAK"), kNewBefore); }},
      {"Help", "", {"1\r", "?"}, "press any key to continue ... ", main, ""},
      {"Viewer", "A", {"3\r", "V"}, "viewing: LISTED.ZIP", fresh, kNewAdopted},
      {"Jump", "A", {"3\r", "J"}, "Jump (+n, -n, n) ", fresh, kNewAdopted},
      {"Find", "A", {"3\r", "F"}, "Enter String to Find:", fresh, kNewAdopted},
      {"FindNotFound", "A", {"3\r", "F", "NOSUCH\r"}, "NOSUCH NOT FOUND", fresh, kNewAdopted},
      {"MarkBlockRange", "A", {"3\r", "B"}, "Mark  line [..line] ", fresh, kNewAdopted},
      {"MarkBlockLastLine", "A", {"3\r", "B", "1\r"}, "1   Last line to Mark (2 - 3) ", fresh, kNewAdopted},
      {"InsertWhere", "A", {"3\r", "I"}, "insert Before or After current line? ", fresh, kNewAdopted},
      {"InsertListingFull", "", {"3\r", "I"}, "Max Entries in Files.BBS is", fresh, "",
       [](const TempBbs& bbs) { bbs.WriteFile("BBS/karvel.cfg", "MAX FBBS ENTRIES = 3\r\n"); }},

      // ---------------------------------------------------------------- field editors
      {"FieldCommentOfANewLine", "A", {"3\r", "I", "B", "E"}, "^V=Ins", fresh, "\r\n" + kNewAdopted},
      {"FieldDescription", "A", {"3\r", "E"}, "^V=Ins", fresh, kNewAdopted},
      {"FieldDescriptionTyped", "A", {"3\r", "E", "Typed"}, "^V=Ins", fresh, kNewAdopted},
      // The area description is edited only where the source keeps one.
      {"FieldAreaDescription", "A AREAS.LST", {"3\r", "\x05"}, "^V=Ins", fresh, kNewAdopted,
       [](const TempBbs& bbs) {
         bbs.WriteFile("BBS/AREAS.LST", CrLfLines({"C:\\FILES\\MAIN Main", "C:\\FILES\\EMPTY Empty",
                                                   "C:\\FILES\\NEW New"}));
       }},
      {"FieldRename", "A", {"3\r", "R"}, "^V=Ins", fresh, kNewAdopted},
      {"FieldDosCommand", "A", {"3\r", "C"}, "Enter a DOS command", fresh, kNewAdopted},

      // ---------------------------------------------------------------- command questions and messages
      {"OverwriteFromLine", "A", {"3\r", "O"}, "Overwrite comment/descr with the one from line ", fresh, kNewAdopted},
      {"KillRange", "A", {"3\r", "K"}, "Kill  line [..line] ", fresh, kNewAdopted},
      {"KillVerify", "A", {"3\r", "K", "1\r"}, "Verify that you want to DELETE the lines 1 ? (y/n) ", fresh, kNewAdopted,
       nullptr, nullptr, [](const TempBbs& bbs) { EXPECT_TRUE(bbs.Exists("FILES/NEW/LISTED.ZIP")); }},
      // Line 1 is gone with its file when the file of line 2, deleted from
      // outside, cannot be erased: the kill's gaps are closed before the
      // listing is written.
      {"KillEraseMessage", "A", {"3\r", "K", "1..3\r", "Y"}, "Erase - C:\\FILES\\NEW\\STRAY1.ZIP", fresh,
       "STRAY1.ZIP   \r\nSTRAY2.ZIP   \r\n\x1a", nullptr,
       [](const TempBbs& bbs) { Remove(bbs, "FILES/NEW/STRAY1.ZIP"); },
       [](const TempBbs& bbs) { EXPECT_FALSE(bbs.Exists("FILES/NEW/LISTED.ZIP")); }},
      {"AdoptRange", "A", {"3\r", "A"}, "Adopt/Abandon  line [..line] ", fresh, kNewAdopted},
      {"DateRange", "A", {"3\r", "T"}, "date the descr of  line [..line] ", fresh, kNewAdopted},
      {"DateFileOrSystem", "A", {"3\r", "T", "1\r"}, "put File date or System date in descr of lines 1 ", fresh,
       kNewAdopted},
      {"UndateRange", "A", {"3\r", "\x04"}, "del date from desc of  line [..line] ", fresh, kNewAdopted},
      {"TouchRange", "A", {"3\r", "\x14"}, "touch file dates of  line [..line] ", fresh, kNewAdopted},
      {"TouchFailed", "A", {"3\r", "\x14", "2\r"}, "Touch - C:\\FILES\\NEW\\STRAY1.ZIP", fresh, kNewAdopted, nullptr,
       [](const TempBbs& bbs) { Remove(bbs, "FILES/NEW/STRAY1.ZIP"); }},
      {"RenameInvalidName", "A", {"3\r", "R", "@\r"}, " Invalid File Name: @ISTED.ZIP", fresh, kNewAdopted},
      {"RenameAnyway", "A", {"3\r", "R", "STRAY1.ZIP\r"}, "STRAY1.ZIP already exists, rename the entry anyway (y/n)? ",
       fresh, kNewAdopted},
      {"DosCommandDone", "A", {"3\r", "C", "\r"}, "   press any key to continue ... ", fresh, kNewAdopted},
      {"SortRange", "A", {"3\r", "S"}, "Sort line [..line] ", fresh, kNewAdopted},
      {"SortLastLine", "A", {"3\r", "S", "1\r"}, "1   Last line to Sort (2 - 3) ", fresh, kNewAdopted},
      {"SortKey", "A", {"3\r", "S", "1..3\r"}, " by: Name Ext Size  File-date Descr-date  ", fresh, kNewAdopted},
      {"SortOrder", "A", {"3\r", "S", "1..3\r", "N"}, " in Ascending or Descending order: ", fresh, kNewAdopted},

      // ---------------------------------------------------------------- move and copy
      {"MoveRange", "A", {"3\r", "M"}, "move/copy line [..line] ", fresh, kNewAdopted},
      {"MoveBeforeLine", "A", {"3\r", "M", "1\r"}, "Move lines 1 to BEFORE line (1..4) ", fresh, kNewAdopted},
      {"MoveTargetArea", "A", {"3\r", "M", "1\r", "#"}, "Moving lines 1 to Area ", fresh, kNewAdopted},
      {"MoveKeepOriginal", "A", {"3\r", "M", "1\r", "#", "1\r"}, "  Keep original? (y/n) ", fresh, kNewAdopted},
      {"MoveTempAreaPath", "A", {"3\r", "M", "1\r", "#", "5\r"}, "Path for TEMP Area 5: ", fresh, kNewAdopted},
      // The file is in hand (taken for the move) at the question: it goes
      // back, and neither area loses or gains a line or a file.
      {"MoveReplaceExisting", "A", {"3\r", "M", "1\r", "#", "1\r", "N"},
       "LISTED.ZIP already exists in Area 1  Replace it? (y/n) ", fresh, kNewAdopted,
       [](const TempBbs& bbs) { bbs.WriteFile("FILES/MAIN/LISTED.ZIP", "the other one"); }, nullptr,
       [](const TempBbs& bbs) {
         EXPECT_EQ(bbs.ReadFile("FILES/MAIN/LISTED.ZIP"), "the other one");
         EXPECT_TRUE(bbs.Exists("FILES/NEW/LISTED.ZIP"));
         EXPECT_EQ(bbs.ReadFile("FILES/MAIN/FILES.BBS").find("LISTED"), std::string::npos);
       }},
      {"CopyReplaceExisting", "A", {"3\r", "M", "1\r", "#", "1\r", "Y"},
       "LISTED.ZIP already exists in Area 1  Replace it? (y/n) ", fresh, kNewAdopted,
       [](const TempBbs& bbs) { bbs.WriteFile("FILES/MAIN/LISTED.ZIP", "the other one"); }, nullptr,
       [](const TempBbs& bbs) { EXPECT_EQ(bbs.ReadFile("FILES/MAIN/LISTED.ZIP"), "the other one"); }},
      // The other area's directory went away: the copy cannot be made, the
      // entry goes back and both failure messages wait for a key.
      {"MoveFailure", "A", {"3\r", "M", "1\r", "#", "2\r", "N"}, "press any key...", fresh, kNewAdopted, nullptr,
       [](const TempBbs& bbs) { Remove(bbs, "FILES/EMPTY"); }},
      {"MoveErrorCode", "A", {"3\r", "M", "1\r", "#", "2\r", "N", " "}, "Area Move error 2   press any key...", fresh,
       kNewAdopted, nullptr, [](const TempBbs& bbs) { Remove(bbs, "FILES/EMPTY"); }},
      {"MoveFileToArea", "A", {"3\r", "#"}, "move this file to area", fresh, kNewAdopted},
  };
}

class CallerGoneAtEveryPromptTest : public ::testing::TestWithParam<Prompt> {
 protected:
  CallerGoneAtEveryPromptTest() { BuildSessionTree(bbs_); }
  TempBbs bbs_;
};

TEST_P(CallerGoneAtEveryPromptTest, EndsWithCallerGoneAndLosesNothing) {
  const Prompt& prompt = GetParam();
  if (prompt.setUp) prompt.setUp(bbs_);
  const std::string catalogue = prompt.area + "/FILES.BBS";
  const std::string before = bbs_.ReadFile(catalogue);

  ProgramSession session({}, {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", prompt.options}}, bbs_.Host("BBS"));
  ASSERT_TRUE(session.WaitForKeyWait()) << session.Screen().Dump();
  for (std::size_t i = 0; i < prompt.steps.size(); ++i) {
    ASSERT_TRUE(session.Send(prompt.steps[i])) << "step " << i << "\n" << session.Screen().Dump();
    if (i == 0 && prompt.meanwhile) prompt.meanwhile(bbs_);
  }
  ASSERT_NE(session.Screen().Dump().find(prompt.shows), std::string::npos)
      << "not at the prompt \"" << prompt.shows << "\":\n" << session.Screen().Dump();

  EXPECT_EQ(session.HangUp(), kCallerGone) << session.Screen().Dump();
  EXPECT_EQ(bbs_.ReadFile(catalogue), prompt.written.empty() ? before : prompt.written);
  EXPECT_FALSE(bbs_.Exists(prompt.area + "/$FILE$.$$$"));
  EXPECT_FALSE(bbs_.Exists(prompt.area + "/$file$.$$$"));
  if (prompt.written.empty()) {
    EXPECT_FALSE(bbs_.Exists(prompt.area + "/FILES.BAK"));
  }
  if (prompt.check) prompt.check(bbs_);
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, CallerGoneAtEveryPromptTest, ::testing::ValuesIn(Prompts()),
                         [](const ::testing::TestParamInfo<Prompt>& tested) { return tested.param.name; });

}  // namespace
}  // namespace kvl::test
