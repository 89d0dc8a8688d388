// Prompted input built on GetKey: one-key choices and numbers, lines of text.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace kvl {

// A set over the 256 key codes; letters in it are upper case.
using KeySet = std::bitset<256>;
KeySet MakeKeySet(std::initializer_list<uint8_t> keys);

constexpr uint8_t kEscape = 27;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;

// The numbers Low..High; none when Low is above High.
struct NumberRange {
  int Low = 1;
  int High = 0;
};

// What a choice question takes for an answer: a key of keys (letters in
// upper case; Escape and Enter only when in it), or a number of up to
// maxDigits digits in the ranges Taking and OrTaking name (none unless they
// are named). Digits are read and echoed even when no number is taken, and
// wiped again.
struct ChoiceQuestion {
  ChoiceQuestion(const KeySet& keys, int maxDigits) : Keys(keys), MaxDigits(maxDigits) {}
  ChoiceQuestion& Taking(int low, int high) {
    Numbers = {low, high};
    return *this;
  }
  ChoiceQuestion& OrTaking(int low, int high) {
    OrNumbers = {low, high};
    return *this;
  }

  KeySet Keys;
  int MaxDigits;
  NumberRange Numbers;
  NumberRange OrNumbers;
};

// Reads an answer to the question. choice is the key (27 for Escape), 0 when
// a number was entered; number is -1 when none was.
void InputChoice(uint8_t& choice, int& number, const ChoiceQuestion& question);
// Waits for one key of a "press any key" pause. An extended key is read
// whole (0 and its scan code), so that nothing of it is left behind to be
// taken as the next command or answer.
void WaitForAnyKey();

// Takes back the character before the cursor on the screen.
void Rubout();

// Edits a line after a preset text already on the screen; at most maxLen
// characters are typed. Escape gives the one-character string "\x1b". A
// UTF-8 caller (Utf8Caller) may type CP437 characters above 127 as well; one
// that CP437 has not rings the bell.
void InputLine(std::string& text, int maxLen);

}  // namespace kvl
