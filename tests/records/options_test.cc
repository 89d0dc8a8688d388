// Start-up options: karvel.cfg, KVLOPT and the command line together, on a
// real tree, as a table of combinations.
#include "records/options.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "records/config_file.h"
#include "records/settings_text.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "support/temp_bbs.h"

namespace kvl {
namespace {

using test::SettingsText;

// Drives ReadOptions with a configuration file, KVLOPT and command-line words, then checks the
// list argument, the SEND statement and the global settings it leaves. A table row gives the
// inputs and, through its change function, just the settings that should differ from the defaults.
// OptionsTest turns each row into its own test on a fresh temporary tree; OptionsRulesTest holds
// the cases that need inputs built in code, host files or several reads in a row. Settings,
// environment and parameters belong to the whole process, so both fixtures reset them before and
// after a test.
struct OptionCase {
  const char* name;
  const char* cfg;     // karvel.cfg contents; nullptr: no file
  const char* kvlopt;  // nullptr: KVLOPT not set
  std::vector<std::string> parameters;
  std::string list;
  std::string statement;
  std::function<void(Settings&)> change;  // nullptr: no setting changes
};

// {ROOT} in a case stands for the host directory of drive C.
std::string WithRoot(std::string text, const std::string& root) {
  // Each pass searches from the start again, which ends only because a root never contains the
  // marker itself; 6 is the length of {ROOT}.
  for (std::size_t at; (at = text.find("{ROOT}")) != std::string::npos;) text.replace(at, 6, root);
  return text;
}

// Must stay above the table: objects in one file are built in order of definition, and a row keeps
// this string's c_str() pointer for KVLOPT.
const std::string kLongName = "C:\\" + std::string(60, 'D') + "\\AREAS.LST";  // 73 characters

// Local mode doubles Delay1 once, however often it is asked for: 50 becomes 100, while 20000 would
// give 40000 and is held at 32767, the largest signed 16-bit value. A row can only hold the {ROOT}
// marker, since the table is built before any test has made its tree.
const std::vector<OptionCase> kOptionCases = {
    {"NothingGiven", nullptr, nullptr, {}, "", "", nullptr},
    {"ConfigLocalDoublesDelay1", "PC DOS = T\r\n", nullptr, {}, "", "",
     [](Settings& s) { s.Local = true; s.Delay1 = 600; }},
    {"ConfigDelay1DoubledFromItsValue", "DELAY1 = 50\r\nPC DOS = T\r\n", nullptr, {}, "", "",
     [](Settings& s) { s.Local = true; s.Delay1 = 100; }},
    {"NotLocalNoDoubling", "DELAY1 = 50\r\n", nullptr, {}, "", "", [](Settings& s) { s.Delay1 = 50; }},
    {"KvloptAndCommandLineSwitches", nullptr, "l", {"n"}, "", "",
     [](Settings& s) { s.Local = true; s.UseColor = false; s.Delay1 = 600; }},
    {"LocalTwiceDoublesOnce", "PC DOS = T\r\n", "L", {"L", "/l", "-L"}, "", "",
     [](Settings& s) { s.Local = true; s.Delay1 = 600; }},
    {"Delay1DoublingStopsAtLargest", "DELAY1 = 20000\r\n", nullptr, {"L"}, "", "",
     [](Settings& s) { s.Local = true; s.Delay1 = 32767; }},
    {"EverySwitchSmallLetters", nullptr, nullptr, {"a", "b", "c", "d", "h", "i", "l", "n", "u", "z"}, "", "",
     [](Settings& s) {
       // Ten letters, ten fields: seven switches turn a setting on and three turn one off.
       s.AdoptAll = s.NoBak = s.ShowDate = s.HexSystemFiles = s.EditInsert = s.Local = s.LongDesc = true;
       s.Sysop = s.UseColor = s.WriteEof = false;
       // Not a switch of its own: it follows from the l among the letters.
       s.Delay1 = 600;
     }},
    {"EverySwitchInKvloptWithPrefixes", nullptr, "-A /B C -D /H -I /N U -Z", {}, "", "",
     [](Settings& s) {
       // The same letters without L, so here Local and Delay1 keep their defaults.
       s.AdoptAll = s.NoBak = s.ShowDate = s.HexSystemFiles = s.EditInsert = s.LongDesc = true;
       s.Sysop = s.UseColor = s.WriteEof = false;
     }},
    {"OtherSingleCharactersIgnored", nullptr, "X ? -", {"Q", "/", "-", "1", "/-"}, "", "", nullptr},
    {"SwitchOnlyMovesOneWay", "SYSOP = F\r\nNO BAK = T\r\nEOF CHAR = F\r\n", "Z", {"B"}, "", "",
     [](Settings& s) { s.Sysop = false; s.NoBak = true; s.WriteEof = false; }},
    // The list argument.
    {"CommandLineListWins", nullptr, "C:\\FIDO\\AREAS.LST", {"other.lst"}, "OTHER.LST", "", nullptr},
    {"KvloptListKept", nullptr, "L c:\\fido\\areas.lst", {"A"}, "C:\\FIDO\\AREAS.LST", "",
     [](Settings& s) { s.Local = true; s.AdoptAll = true; s.Delay1 = 600; }},
    {"KvloptExampleWithPrefixes", nullptr, "-L /A C:\\FIDO\\AREAS.LST", {}, "C:\\FIDO\\AREAS.LST", "",
     [](Settings& s) { s.Local = true; s.AdoptAll = true; s.Delay1 = 600; }},
    {"DashPrefixRemovedFromList", nullptr, nullptr, {"-AREAS.LST"}, "AREAS.LST", "", nullptr},
    {"TwoLettersAreAList", nullptr, nullptr, {"LA"}, "LA", "", nullptr},
    {"SendInKvloptIsAList", nullptr, "SEND", {}, "SEND", "", nullptr},
    {"RunsOfBlanksInKvlopt", nullptr, "   L    AREAS.LST     A   ", {}, "AREAS.LST", "",
     [](Settings& s) { s.Local = true; s.AdoptAll = true; s.Delay1 = 600; }},
    {"SlashesBecomeBackslashes", nullptr, nullptr, {"bbs/areas.lst"}, "BBS\\AREAS.LST", "", nullptr},
    {"HostPathOnDriveC", nullptr, nullptr, {"{ROOT}/bbs/Areas.lst"}, "C:\\bbs\\Areas.lst", "", nullptr},
    {"HostPathInKvlopt", nullptr, "L {ROOT}/fido", {}, "C:\\fido", "",
     [](Settings& s) { s.Local = true; s.Delay1 = 600; }},
    {"SlashWordIsAPathNotASwitch", nullptr, nullptr, {"/LA"}, "\\LA", "", nullptr},
    {"LongListArgumentKeptWhole", nullptr, nullptr, {kLongName}, kLongName, "", nullptr},
    {"LongKvloptListKeptWhole", nullptr, kLongName.c_str(), {}, kLongName, "", nullptr},
    {"EmptyParameterNamesNothing", nullptr, nullptr, {"AREAS.LST", ""}, "AREAS.LST", "", nullptr},
    // The SEND statement.
    {"BatchExample", nullptr, nullptr, {"L", "SEND", "1", "3", "TO", "C:\\LIST.TXT"}, "",
     "SEND 1 3 TO C:\\LIST.TXT ", [](Settings& s) { s.Local = true; s.BatchSend = true; s.Delay1 = 600; }},
    {"AnyWordStartingWithSend", nullptr, nullptr, {"SENDLIST"}, "", "SENDLIST ",
     [](Settings& s) { s.BatchSend = true; }},
    {"SwitchesAfterSendAreWords", nullptr, nullptr, {"send", "1", "/x", "-a", "l", "TO", "list.txt"}, "",
     "SEND 1 X A L TO LIST.TXT ", [](Settings& s) { s.BatchSend = true; }},
    {"ListBeforeSendKept", nullptr, nullptr, {"AREAS.LST", "-SEND", "2", "TO", "*/FILES.TXT"}, "AREAS.LST",
     "SEND 2 TO *\\FILES.TXT ", [](Settings& s) { s.BatchSend = true; }},
    {"HostPathDestination", nullptr, nullptr, {"SEND", "4", "TO", "{ROOT}/out/list.txt"}, "",
     "SEND 4 TO C:\\out\\list.txt ", [](Settings& s) { s.BatchSend = true; }},
};

// Default settings, no KVLOPT and no parameters before and after a test.
struct CleanOptions {
  // Resetting on entry as well keeps a test independent of whatever ran before it in the process.
  CleanOptions() { Reset(); }
  // Runs even when a failed ASSERT leaves the test early.
  ~CleanOptions() { Reset(); }
  static void Reset() {
    settings = Settings{};
    unsetenv("KVLOPT");
    dos::SetParameters(std::vector<std::string>{});
  }
};

class OptionsTest : public ::testing::TestWithParam<OptionCase> {
 protected:
  // Declared before the tree, so the defaults are in place before the tree is made and are
  // restored after it is gone.
  CleanOptions clean;
  test::TempBbs bbs;
};

TEST_P(OptionsTest, GivesListStatementAndSettings) {
  const OptionCase& c = GetParam();
  // A null cfg leaves the file absent, which is a different case from an empty file.
  if (c.cfg != nullptr) bbs.WriteFile("karvel.cfg", c.cfg);
  // With a null kvlopt the variable stays unset, because the fixture has already removed it. The
  // final 1 lets setenv replace an existing value.
  if (c.kvlopt != nullptr) setenv("KVLOPT", WithRoot(c.kvlopt, bbs.Root()).c_str(), 1);
  std::vector<std::string> parameters;
  // The marker is replaced in a copy, since the row is shared and constant while the root belongs
  // to this test's tree.
  for (const std::string& p : c.parameters) parameters.push_back(WithRoot(p, bbs.Root()));
  dos::SetParameters(parameters);

  // Starting from "old" makes an expected empty string meaningful: ReadOptions has to overwrite
  // both, even when no list or statement is given.
  std::string list = "old", statement = "old";
  ReadOptions(list, statement);

  EXPECT_EQ(list, c.list);
  EXPECT_EQ(statement, c.statement);
  // Starts from the same defaults as Reset; an empty change function tests false and leaves them
  // as they are.
  Settings expected;
  if (c.change) c.change(expected);
  EXPECT_EQ(SettingsText(settings), SettingsText(expected));
}

// The last argument names each test after its row instead of its index, so row names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Combinations, OptionsTest, ::testing::ValuesIn(kOptionCases),
                         [](const ::testing::TestParamInfo<OptionCase>& tested) { return tested.param.name; });

class OptionsRulesTest : public ::testing::Test {
 protected:
  CleanOptions clean;
  test::TempBbs bbs;
};

TEST_F(OptionsRulesTest, OnlyThe128FirstCharactersOfKvloptAreRead) {
  // "L" at 1, "A" at 128 counts; "B" at 129 is past the end.
  std::string variable = "L" + std::string(126, ' ') + "A" + "B";
  // The variable is 129 characters long: L, 126 blanks, A and B.
  setenv("KVLOPT", variable.c_str(), 1);
  std::string list, statement;
  ReadOptions(list, statement);
  EXPECT_TRUE(settings.Local);
  EXPECT_TRUE(settings.AdoptAll);
  EXPECT_FALSE(settings.NoBak);
  // If the 129th character were read, the last word would be AB, and two letters count as a list.
  // The empty list therefore shows that the cut comes before the words are split.
  EXPECT_EQ(list, "");
}

TEST_F(OptionsRulesTest, LongStatementIsNotCut) {
  // Over 255 characters: the destination at the end must survive whole.
  std::vector<std::string> parameters = {"SEND"};
  std::string expected = "SEND ";
  for (int area = 1; area <= 80; ++area) {
    parameters.push_back(std::to_string(area));
    // Every word is followed by one blank, the last one included, as in the statements of the
    // table.
    expected += std::to_string(area) + " ";
  }
  parameters.insert(parameters.end(), {"TO", "C:\\EXPORT\\ALLAREAS.TXT"});
  expected += "TO C:\\EXPORT\\ALLAREAS.TXT ";
  // Guards the test's own premise. The text has 262 characters: 5 for SEND, 18 for areas 1 to 9,
  // 213 for 10 to 80 and 26 for the destination, so a cut at 255 would fall inside the file name.
  ASSERT_GT(expected.size(), 255u);
  dos::SetParameters(parameters);
  std::string list, statement;
  ReadOptions(list, statement);
  EXPECT_EQ(statement, expected);
  EXPECT_TRUE(settings.BatchSend);
}

TEST_F(OptionsRulesTest, ConfigReadErrorIsKeptForStartUp) {
  // On Linux this file can be opened, but reading from its start fails because nothing is mapped
  // at address 0. That yields a read error rather than a missing file.
  ASSERT_EQ(symlink("/proc/self/mem", bbs.Host("karvel.cfg").c_str()), 0);
  dos::SetParameters(std::vector<std::string>{"L"});
  std::string list, statement;
  ReadOptions(list, statement);
  EXPECT_NE(ConfigFileReadError(), 0);
  EXPECT_TRUE(settings.Local) << "the switches are still read";
}

TEST_F(OptionsRulesTest, HostPathNamesTheExactHostFile) {
  // Beside a twin that differs only in case, the host path still names the
  // file it names on the host: its case is kept for the exact lookup.
  bbs.MakeDir("BBS");
  bbs.MakeDir("bbs");
  // This file and the next are decoys: a lookup that folded case could land on either of them.
  bbs.WriteFile("BBS/AREAS.LST", "C:\\WRONG\r\n");
  bbs.WriteFile("bbs/AREAS.LST", "C:\\WRONG\r\n");
  bbs.WriteFile("bbs/areas.lst", "C:\\FILES\r\n");
  dos::SetParameters(std::vector<std::string>{bbs.Host("bbs/areas.lst")});
  std::string list, statement;
  ReadOptions(list, statement);
  std::string host;
  // A non-zero result would leave no host path worth comparing, so the test stops here.
  ASSERT_EQ(dos::ToHostPath(list, host), 0) << list;
  // Closes the round trip from host path to DOS form and back, which succeeds only if the list
  // kept the small letters.
  EXPECT_EQ(host, bbs.Host("bbs/areas.lst"));
}

// A host path on no mapped drive has no DOS form: ReadOptions keeps the first
// one as given, for start-up to refuse; host paths on a drive are no problem.
TEST_F(OptionsRulesTest, HostPathOnNoDriveIsKeptForStartUp) {
  const std::string outside = "/kvl-nowhere/list.txt";
  // The cases rest on this: if a drive covered the path, it would have a DOS form and nothing
  // would be kept.
  ASSERT_EQ(dos::DosPathOfHost(outside), "") << "drive C is the test tree";
  struct Case {
    const char* kvlopt;  // nullptr: KVLOPT not set
    std::vector<std::string> parameters;
    std::string found;
  } cases[] = {
      {nullptr, {"SEND", "1", "TO", outside}, outside},
      {nullptr, {"-" + outside}, "-" + outside},
      {"L /kvl-nowhere/areas.lst", {"/kvl-nowhere/other.lst"}, "/kvl-nowhere/areas.lst"},
      {nullptr, {bbs.Host("areas.lst"), "SEND", "1", "TO", bbs.Host("out/list.txt")}, ""},
      {nullptr, {"/L", "SEND", "1", "TO", "C:\\LIST.TXT"}, ""},
  };
  // All cases share one fixture, so each pass has to set up KVLOPT and the parameters itself.
  for (const Case& c : cases) {
    if (c.kvlopt != nullptr) {
      setenv("KVLOPT", c.kvlopt, 1);
    } else {
      // Without this the KVLOPT of the third case would still be set for the two after it.
      unsetenv("KVLOPT");
    }
    dos::SetParameters(c.parameters);
    std::string list, statement;
    ReadOptions(list, statement);
    // The third case has such a path in both places and expects the one from KVLOPT, which is read
    // first. The fourth expects an empty result right after it, so each read must also forget the
    // earlier find.
    EXPECT_EQ(HostPathOnNoDrive(), c.found) << (c.parameters.empty() ? "" : c.parameters.back());
  }
}

TEST_F(OptionsRulesTest, WordPrefixRules) {
  // Drive C is the test tree, so a host path outside it keeps its text.
  struct Case {
    const char* raw;
    const char* word;
  };
  // One prefix is removed, and only if something remains: "--" gives "-", but "-" stays. In "-/L"
  // the dash goes and the slash is then part of a path, giving "\L". "/l" is a switch, while the
  // longer "/la" is a host path and keeps its small letters.
  const Case cases[] = {
      {"l", "L"},           {"-l", "L"},         {"/l", "L"},        {"-", "-"},           {"/", "/"},
      {"--", "-"},          {"//", "/"},         {"-/L", "\\L"},     {"/la", "\\la"},      {"-la", "LA"},
      {"c:/fido", "C:\\FIDO"}, {"Send", "SEND"}, {"--help", "-HELP"},
  };
  for (const Case& c : cases) EXPECT_EQ(OptionWord(c.raw), c.word) << c.raw;
}

}  // namespace
}  // namespace kvl
