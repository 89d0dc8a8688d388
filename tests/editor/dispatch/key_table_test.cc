// Command codes of keys and the one key table of the editor.
#include "editor/dispatch/key_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editor/core/help_screen.h"
#include "editor/core/key_code.h"
#include "editor/core/movement.h"

namespace kvl {
namespace {

TEST(KeyCodeTest, CommandKeyOf) {
  struct Case {
    uint8_t first;
    bool secondWaiting;
    uint8_t second;
    KeyCode want;
  };
  const Case cases[] = {
      {'a', false, 0, 'A'},   {'z', false, 0, 'Z'},   {'q', false, 0, 'Q'},
      {'Q', false, 0, 'Q'},   {'{', false, 0, '{'},   {'`', false, 0, '`'},
      {'4', false, 0, '4'},   {16, false, 0, 16},
      // A plain code of 128 or more (a UTF-8 letter's byte) is no command.
      {199, false, 0, kNoCommand}, {211, false, 0, kNoCommand}, {128, false, 0, kNoCommand},
      {225, false, 0, kNoCommand}, {0, true, 72, kKeyUp},  {0, true, 80, kKeyDown},
      {0, true, 71, kKeyHome}, {0, true, 79, kKeyEnd}, {0, true, 59, kKeyF1},
      {0, true, 64, kKeyF6},  {0, true, 25, kKeyAltP}, {0, true, 49, kKeyAltN},
      {0, true, 83, kKeyDel}, {0, true, 127, 255},
      {0, true, 132, kNoCommand},  // Ctrl-PgUp: scan code 128 or more
      {0, true, 255, kNoCommand},
      {0, false, 0, kNoCommand},   // a 0 with nothing behind it
      {0, true, 'a', 128 + 'a'},   // a scan code is not upper-cased
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandKeyOf(c.first, c.secondWaiting, c.second), c.want)
        << int(c.first) << " " << c.secondWaiting << " " << int(c.second);
  }
}

TEST(KeyTableTest, EveryCommandKeyHasOneRow) {
  // Key codes that share a command, as the operator's reference lists them.
  const std::vector<std::vector<KeyCode>> groups = {
      {200, 80, 56}, {208, 78, 50}, {201, 85, 57}, {209, 68, 51}, {199, 55}, {207, 49},
      {187, 16},     {188, 14},     {189, 177},    {190, 153},    {191, 91}, {192, 93},
      {42},          {66},          {88},          {2},           {24},      {74},
      {73, 210, 48}, {5},           {70},          {86},          {63},      {69},
      {79},          {75, 211, 46}, {65},          {1},           {84},      {4},
      {20},          {82},          {67},          {71},          {83},      {77},
      {35},          {81},
  };
  // Counts how many groups led to each row; the row's address is its identity.
  std::map<const KeyBinding*, int> seen;
  for (const auto& group : groups) {
    const KeyBinding* binding = BindingFor(group.front());
    // Fatal, because the last loop reads What through this pointer.
    ASSERT_NE(binding, nullptr) << int(group.front());
    for (KeyCode key : group) EXPECT_EQ(BindingFor(key), binding) << int(key);
    ++seen[binding];
  }
  // One row per command, and no row the list does not know.
  EXPECT_EQ(seen.size(), groups.size());
  // The check above shows that no two groups share a row; with it, equal sizes here mean that no
  // row was left unreached.
  EXPECT_EQ(KeyBindings().size(), groups.size());
  for (const auto& [binding, times] : seen) EXPECT_EQ(times, 1) << binding->What;
}

TEST(KeyTableTest, KeysThatSelectNothing) {
  for (KeyCode key : {KeyCode('4'), KeyCode('5'), KeyCode('6'), kNoCommand, kKeyLeft, kKeyRight,
                      KeyCode('H'), KeyCode('W'), KeyCode('Z'), KeyCode(26), KeyCode(27),
                      KeyCode(13), KeyCode('a')}) {
    // 'a' is unbound because the table holds capitals: CommandKeyOf has already upper-cased plain
    // letters before a lookup.
    EXPECT_EQ(BindingFor(key), nullptr) << int(key);
  }
}

TEST(KeyTableTest, CommandsOfThisLayer) {
  EXPECT_EQ(BindingFor(kKeyUp)->Command, LineUp);
  EXPECT_EQ(BindingFor('2')->Command, LineDown);
  EXPECT_EQ(BindingFor('9')->Command, PageUp);
  EXPECT_EQ(BindingFor('D')->Command, PageDown);
  EXPECT_EQ(BindingFor('7')->Command, FirstLine);
  EXPECT_EQ(BindingFor('1')->Command, LastLine);
  EXPECT_EQ(BindingFor(Ctrl('P'))->Command, ScrollBackWithCursor);
  EXPECT_EQ(BindingFor(Ctrl('N'))->Command, ScrollOnWithCursor);
  // The letters change direction between Ctrl and Alt: Ctrl-N scrolls on, Alt-N scrolls back.
  EXPECT_EQ(BindingFor(kKeyAltN)->Command, ScrollBackKeepCursor);
  EXPECT_EQ(BindingFor(kKeyAltP)->Command, ScrollOnKeepCursor);
  EXPECT_EQ(BindingFor('[')->Command, CursorToPageTop);
  EXPECT_EQ(BindingFor(']')->Command, CursorToPageBottom);
  EXPECT_EQ(BindingFor('?')->Command, ShowHelp);
}

TEST(KeyTableTest, HelpNamesOnlyBoundKeys) {
  // "X - " names the key X, "^X - " the control key.
  std::string help;
  for (const std::string& row : HelpRows()) help += row + "\n";
  int named = 0;
  for (std::size_t at = help.find(" - "); at != std::string::npos; at = help.find(" - ", at + 3)) {
    // Both characters before the dash are read below, so a match nearer the start would index
    // outside the string.
    if (at < 2) continue;
    const char key = help[at - 1];
    const bool control = help[at - 2] == '^';
    if (!control && help[at - 2] != ' ') continue;  // the end of a word: "is ON - "
    const KeyCode code = control ? Ctrl(key) : KeyCode(key);
    EXPECT_NE(BindingFor(code), nullptr) << (control ? "^" : "") << key;
    ++named;
  }
  // Keeps the loop from passing on no matches at all. A key the help names twice, such as ^D,
  // counts twice.
  EXPECT_EQ(named, 15);
}

}  // namespace
}  // namespace kvl
