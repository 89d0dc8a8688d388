// One-key choices, numbers and text lines read with GetKey.
#include "term/input.h"

#include "term/key_decoder.h"
#include "term/terminal.h"

namespace kvl {
namespace {

bool IsDigit(uint8_t key) { return key >= '0' && key <= '9'; }

// The number in typed, when it is one (digits only, not empty, and within the
// 16-bit range the callers' limits live in).
bool ToNumber(const std::string& typed, int& value) {
  if (typed.empty()) return false;
  long result = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  if (result > 32767) return false;
  value = static_cast<int>(result);
  return true;
}

}  // namespace

KeySet MakeKeySet(std::initializer_list<uint8_t> keys) {
  KeySet set;
  for (uint8_t key : keys) set.set(key);
  return set;
}

namespace {
bool InRange(int value, const NumberRange& range) { return range.Low <= value && value <= range.High; }
}  // namespace

void InputChoice(uint8_t& choice, int& number, const ChoiceQuestion& question) {
  constexpr std::size_t kMaxTyped = 5;
  const KeySet& allowed = question.Keys;
  const int maxDigits = question.MaxDigits;
  choice = 0;
  number = -1;
  for (;;) {
    std::string typed;
    uint8_t key = GetKey();
    // Once the caller is gone every key is Escape: it ends the choice even
    // where Escape is no answer, or the prompt would read it for ever.
    if ((allowed.test(kEscape) || CallerGone()) && key == kEscape) {
      choice = kEscape;
      number = -1;
      return;
    }
    typed = std::string(1, static_cast<char>(key));
    if (allowed.test(kEnter) && key != kEnter) {
      // Clears the answer field in front of the cursor.
      Write(std::string(maxDigits > 0 ? maxDigits : 1, ' '));
      WriteBackspaces(maxDigits);
    }
    if (IsDigit(key)) {
      WriteChar(static_cast<char>(key));
      bool complete = false;
      do {
        key = GetKey();
        if (IsDigit(key)) {
          WriteChar(static_cast<char>(key));
          if (typed.size() < kMaxTyped) typed += static_cast<char>(key);
        } else if (key == kEnter) {
          complete = true;
        } else if (key == kBackspace) {
          if (!typed.empty()) {
            Rubout();
            typed.pop_back();
          }
        } else if (key == kEscape && (allowed.test(kEscape) || CallerGone())) {
          choice = kEscape;
          number = -1;
          return;
        }
      } while (!complete && static_cast<int>(typed.size()) != maxDigits && !typed.empty());
      int value = 0;
      if (ToNumber(typed, value) && (InRange(value, question.Numbers) || InRange(value, question.OrNumbers))) {
        number = value;
        return;
      }
      number = -1;
      for (std::size_t i = 0; i < typed.size(); ++i) Rubout();
      continue;
    }
    choice = (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 'a' + 'A') : key;
    if (allowed.test(choice)) return;
    choice = 0;
  }
}

void InputLine(std::string& text, int maxLen) {
  std::string typed;
  std::size_t k = text.size();
  bool afterZero = false;  // the key before was the 0 of a pair
  for (;;) {
    uint8_t key = GetKey();
    const bool secondHalf = afterZero;
    afterZero = key == 0;
    if (key == kEnter) break;
    // A UTF-8 caller's character: its CP437 byte on its own is typed; the
    // pair of one that CP437 has not rings the bell.
    const bool utf8Character = Utf8Caller() && key >= 128;
    if (utf8Character && secondHalf) {
      if (key == scan::kNotCp437) WriteBell();
      continue;
    }
    if (key == kEscape) {
      text = std::string(1, static_cast<char>(kEscape));
      typed.clear();
      break;
    }
    if (key == kBackspace) {
      if (typed.empty()) {
        if (k > 0) {
          Rubout();
          text.erase(k - 1, 1);
          --k;
        }
      } else {
        typed.pop_back();
        Rubout();
      }
    } else if ((key >= 32 && key <= 126) || utf8Character) {
      if (static_cast<int>(typed.size()) < maxLen) {
        typed += static_cast<char>(key);
      } else if (typed.empty()) {
        // Nothing may be typed at all: the key is refused with the bell.
        WriteBell();
        continue;
      } else {
        WriteBackspaces();
        WriteBell();
        typed.back() = static_cast<char>(key);
      }
      WriteChar(static_cast<char>(key));
    }
  }
  text += typed;
}

void Rubout() {
  WriteBackspaces();
  Write(" ");
  WriteBackspaces();
}

void WaitForAnyKey() {
  if (GetKey() == 0 && KeyWaiting()) GetKey();
}

}  // namespace kvl
