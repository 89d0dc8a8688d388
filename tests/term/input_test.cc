// Prompted input on scripted keys: the answer and every byte of echo, blanks,
// backspaces and bells it writes.
#include <gtest/gtest.h>

#include "support/screen.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

using test::RunWithKeys;

struct ChoiceResult {
  uint8_t choice = 0xEE;
  int number = -2;
  std::string output;
  bool callerGone = false;
};

ChoiceResult Choose(std::string_view keys, int maxDigits, const KeySet& allowed, int lo1, int hi1, int lo2,
                    int hi2) {
  ChoiceResult r;
  r.output = RunWithKeys(keys, [&] {
    InputChoice(r.choice, r.number,
                ChoiceQuestion(allowed, maxDigits).Taking(lo1, hi1).OrTaking(lo2, hi2));
    r.callerGone = test::CallerWentAway();
  });
  return r;
}

const KeySet kLettersAndEscape = MakeKeySet({'E', 'Q', 'H', kEscape});
const KeySet kWithEnter = MakeKeySet({'E', 'Q', kEscape, kEnter});

TEST(InputChoiceTest, Cases) {
  const std::string bs3 = "\b \b";
  struct Case {
    const char* what;
    std::string keys;
    int maxDigits;
    KeySet allowed;
    int lo1, hi1, lo2, hi2;
    uint8_t choice;
    int number;
    std::string output;
  } cases[] = {
      {"a letter not allowed does nothing", "xe", 4, kLettersAndEscape, 1, 250, 1, 250, 'E', -1, ""},
      {"lower case is upper-cased", "q", 4, kLettersAndEscape, 1, 250, 1, 250, 'Q', -1, ""},
      {"Escape", "\x1b", 4, kLettersAndEscape, 1, 250, 1, 250, 27, -1, ""},
      {"Escape not allowed is ignored", "\x1bq", 4, MakeKeySet({'Q'}), 1, 9, 1, 9, 'Q', -1, ""},
      {"number with Enter", "12\r", 4, kLettersAndEscape, 1, 250, 1, 250, 0, 12, "12"},
      {"number completes by itself at maxDigits", "123", 3, kLettersAndEscape, 1, 250, 1, 250, 0, 123, "123"},
      {"out of range is erased and input starts again", "9999e", 4, kLettersAndEscape, 1, 250, 1, 250, 'E',
       -1, "9999" + bs3 + bs3 + bs3 + bs3},
      {"backspace to empty starts again", "5\b7\r", 4, kLettersAndEscape, 1, 250, 1, 250, 0, 7,
       "5" + bs3 + "7"},
      {"backspace inside a number", "12\b3\r", 4, kLettersAndEscape, 1, 250, 1, 250, 0, 13, "12" + bs3 + "3"},
      {"Escape inside a number", "12\x1b", 4, kLettersAndEscape, 1, 250, 1, 250, 27, -1, "12"},
      {"other keys inside a number are ignored", std::string("1x\0H2\r", 6), 4, kLettersAndEscape, 1, 250, 1, 250, 0, 12, "12"},
      {"the second range", "7\r", 4, kLettersAndEscape, 1, 5, 7, 9, 0, 7, "7"},
      {"a value between the ranges is refused", "6\r8\r", 4, kLettersAndEscape, 1, 5, 7, 9, 0, 8,
       "6" + bs3 + "8"},
      {"no numbers wanted", "3\rq", 4, kLettersAndEscape, 1, 0, 1, 0, 'Q', -1, "3" + bs3},
      {"Enter alone makes no number", "\r\rq", 4, kLettersAndEscape, 1, 9, 1, 9, 'Q', -1, ""},
      {"zero is a number", "0\r", 2, kLettersAndEscape, 0, 0, 0, 0, 0, 0, "0"},
      // An extended key is two keys: 0 is ignored, the scan code taken as a
      // character (Up, 0 and 72, is H).
      {"extended key selects its scan code's letter", test::kUp, 4, kLettersAndEscape, 1, 9, 1, 9, 'H', -1,
       ""},
      // With Enter allowed the answer field is cleared before each answer
      // that is not Enter itself.
      {"field cleared when Enter is allowed", "e", 3, kWithEnter, 1, 9, 1, 9, 'E', -1, "   \b\b\b"},
      {"Enter as an answer", "\r", 3, kWithEnter, 1, 9, 1, 9, 13, -1, ""},
      {"field cleared before a number", "4\r", 2, kWithEnter, 1, 9, 1, 9, 0, 4, "  \b\b4"},
      {"one blank when maxDigits is 0", "q", 0, kWithEnter, 1, 9, 1, 9, 'Q', -1, " "},
      {"field cleared for a refused key too", "xq", 2, kWithEnter, 1, 9, 1, 9, 'Q', -1, "  \b\b  \b\b"},
      // Digits beyond the fifth are echoed, not kept: the number ends only
      // with Enter when maxDigits is above 5.
      {"sixth digit echoed but not kept", "1234567\r", 6, kLettersAndEscape, 0, 32767, 0, 32767, 0, 12345,
       "1234567"},
      {"a number above the 16-bit range is no number", "99999\rq", 5, kLettersAndEscape, 0, 32767, 0, 32767,
       'Q', -1, "99999" + bs3 + bs3 + bs3 + bs3 + bs3},
      // A refused letter before a number does not stay the choice.
      {"number after a refused letter", "x5\r", 2, kLettersAndEscape, 1, 9, 1, 9, 0, 5, "5"},
  };
  for (const Case& c : cases) {
    ChoiceResult r = Choose(c.keys, c.maxDigits, c.allowed, c.lo1, c.hi1, c.lo2, c.hi2);
    EXPECT_EQ(r.choice, c.choice) << c.what;
    EXPECT_EQ(r.number, c.number) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
    EXPECT_FALSE(r.callerGone) << c.what << ": read past its keys";
  }
}

TEST(InputChoiceTest, ErasedNumberLeavesTheCursorWhereTheAnswerStarted) {
  test::VtScreen screen;
  screen.Feed("\x1b[24;1HArea: ");
  screen.Feed(Choose("9999", 4, kLettersAndEscape, 1, 250, 1, 250).output);
  EXPECT_EQ(screen.RowTrimmed(24), "Area:");
  EXPECT_EQ(screen.CursorCol(), 7);
}

TEST(InputChoiceTest, CallerGoneEndsTheChoiceWithEscape) {
  ChoiceResult r = Choose("12", 4, kLettersAndEscape, 1, 250, 1, 250);
  EXPECT_TRUE(r.callerGone);
  EXPECT_EQ(r.choice, 27);
  EXPECT_EQ(r.number, -1);
}

// Escape ends the choice when the caller is gone even where Escape is no
// answer (the area menu's letters): the prompt must not go on reading the
// Escape that every key wait then gives.
TEST(InputChoiceTest, CallerGoneEndsAChoiceWithoutEscape) {
  const KeySet menuLetters = MakeKeySet({'E', 'Q', 'S'});
  for (const char* keys : {"", "x", "12"}) {
    ChoiceResult r = Choose(keys, 4, menuLetters, 1, 250, 1, 250);
    EXPECT_TRUE(r.callerGone) << keys;
    EXPECT_EQ(r.choice, 27) << keys;
    EXPECT_EQ(r.number, -1) << keys;
  }
}

struct LineResult {
  std::string text;
  std::string output;
  bool callerGone = false;
};

LineResult EditLine(std::string preset, std::string_view keys, int maxLen) {
  LineResult r;
  r.text = std::move(preset);
  r.output = RunWithKeys(keys, [&] {
    InputLine(r.text, maxLen);
    r.callerGone = test::CallerWentAway();
  });
  return r;
}

TEST(InputLineTest, Cases) {
  const std::string bs3 = "\b \b";
  struct Case {
    const char* what;
    std::string preset;
    std::string keys;
    int maxLen;
    std::string text;
    std::string output;
  } cases[] = {
      {"plain line", "", "hello\r", 10, "hello", "hello"},
      {"empty line", "", "\r", 10, "", ""},
      {"backspace reaches into the preset text", "ABC", "\b\bxy\r", 5, "Axy", bs3 + bs3 + "xy"},
      {"backspace stops at the start of the preset", "A", "\b\b\bz\r", 5, "z", bs3 + "z"},
      {"backspace on typed text first", "AB", "xy\b\b\b\r", 5, "A", "xy" + bs3 + bs3 + bs3},
      {"full line overwrites its last character with a bell", "", "abcd\r", 3, "abd", "abc\b\ad"},
      {"each further key overwrites again", "", "abcde\r", 3, "abe", "abc\b\ad\b\ae"},
      {"maxLen limits only what is typed", "12345", "ab\r", 1, "12345b", "a\b\ab"},
      {"Escape gives the escape string", "ABC", "xy\x1b", 5, "\x1b", "xy"},
      {"Escape at once", "", "\x1b", 5, "\x1b", ""},
      {"control keys and codes above 127 are ignored", "", "a\x01\xe9\tb\r", 5, "ab", "ab"},
      // A remote caller's Backspace key sends 127, which arrives as the key 8.
      {"127 erases like backspace", "", "ab\x7f" "c\r", 5, "ac", "ab\b \bc"},
      // An extended key: the 0 is ignored and a printable scan code is
      // typed (Up is 0 then 72, "H"; Del is 0 then 83, "S").
      {"extended keys type their scan codes", "", test::kUp + test::kDel + "\r", 5, "HS", "HS"},
      {"nothing may be typed at maxLen 0", "", "a\r", 0, "", "\a"},
  };
  for (const Case& c : cases) {
    LineResult r = EditLine(c.preset, c.keys, c.maxLen);
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
    EXPECT_FALSE(r.callerGone) << c.what << ": read past its keys";
  }
}

TEST(InputLineTest, OverwrittenLastCharacterShowsOnTheScreen) {
  test::VtScreen screen;
  screen.Feed("\x1b[24;1HName: ");
  screen.Feed(EditLine("", "abcd\r", 3).output);
  EXPECT_EQ(screen.RowTrimmed(24), "Name: abd");
  EXPECT_EQ(screen.CursorCol(), 10);
}

TEST(InputLineTest, CallerGoneEndsTheLineAsEscape) {
  LineResult r = EditLine("ABC", "xy", 10);
  EXPECT_TRUE(r.callerGone);
  EXPECT_EQ(r.text, "\x1b");
}

// A pause takes a key whole: nothing of an extended key is left for the next
// read; a plain key is one key.
TEST(WaitForAnyKeyTest, TakesAnExtendedKeyWhole) {
  std::string next;
  RunWithKeys(test::kPgDn + "x" + "yz", [&] {
    WaitForAnyKey();
    next += static_cast<char>(GetKey());
    WaitForAnyKey();
    next += static_cast<char>(GetKey());
  });
  EXPECT_EQ(next, "xz");
}

}  // namespace
}  // namespace kvl
