// A text field with a declared maximum length: every assignment cuts the value,
// so no field of a record can ever hold more than its declared length.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kvl {

// Each constructor and assignment from text goes through Assign, and callers get the text back
// read-only, so the limit needs no check elsewhere.
template <std::size_t N>
class BoundedString {
 public:
  static constexpr std::size_t kMaxLength = N;

  BoundedString() = default;
  BoundedString(std::string_view text) { Assign(text); }
  BoundedString(const std::string& text) { Assign(text); }
  // Without this overload a literal would convert equally well to string_view and std::string, and
  // the call would be ambiguous. The pointer must not be null, since its length is measured.
  BoundedString(const char* text) { Assign(text); }

  BoundedString& operator=(std::string_view text) { Assign(text); return *this; }
  BoundedString& operator=(const std::string& text) { Assign(text); return *this; }
  BoundedString& operator=(const char* text) { Assign(text); return *this; }

  const std::string& str() const { return value_; }
  operator std::string_view() const { return value_; }
  const char* c_str() const { return value_.c_str(); }
  std::size_t size() const { return value_.size(); }
  std::size_t length() const { return value_.size(); }
  bool empty() const { return value_.empty(); }
  char operator[](std::size_t i) const { return value_[i]; }

  // The other side is compared uncut: with N = 3, a field assigned "abcd" holds "abc" and is not
  // equal to "abcd".
  template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
  friend bool operator==(const BoundedString& a, const T& b) {
    return std::string_view(a.value_) == std::string_view(b);
  }
  friend std::ostream& operator<<(std::ostream& out, const BoundedString& s) { return out << s.value_; }
  friend std::string operator+(const BoundedString& a, std::string_view b) { return a.value_ + std::string(b); }
  friend std::string operator+(std::string_view a, const BoundedString& b) { return std::string(a) + b.value_; }

 private:
  // The cut counts bytes, not characters. substr stops at the text's end, so shorter or empty text
  // passes unchanged.
  void Assign(std::string_view text) { value_.assign(text.substr(0, N)); }
  std::string value_;
};

}  // namespace kvl
