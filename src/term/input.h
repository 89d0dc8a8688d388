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

// Reads a letter of the allowed set, Escape or Enter when allowed, or a number
// of up to maxDigits digits in lo1..hi1 or lo2..hi2. choice is the letter (or
// 27), 0 when a number was entered; number is -1 when none was.
void InputChoice(uint8_t& choice, int& number, int maxDigits, const KeySet& allowed,
                 int lo1, int hi1, int lo2, int hi2);
// Waits for one key of a "press any key" pause. An extended key is read
// whole (0 and its scan code), so that nothing of it is left behind to be
// taken as the next command or answer.
void WaitForAnyKey();

// Takes back the character before the cursor on the screen.
void Rubout();

// Edits a line after a preset text already on the screen; at most maxLen
// characters are typed. Escape gives the one-character string "\x1b".
void InputLine(std::string& text, int maxLen);

}  // namespace kvl
