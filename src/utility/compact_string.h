// Two forms of a bounded text field for records kept by the ten thousand (the
// entries of a listing), with the interface of BoundedString: every
// assignment cuts the value to the declared length. InlineString holds its
// bytes in the record itself (for short fields: names, dates); PackedString
// holds a pointer to one heap block of just the text's size, and nothing for
// an empty text (for long fields that most records leave empty or short). A
// std::string costs 32 bytes in the record and a block of its own past 15
// characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "utility/small_blocks.h"

namespace kvl {

template <std::size_t N>
class InlineString {
  static_assert(N < 256, "the length is kept in one byte");

 public:
  static constexpr std::size_t kMaxLength = N;

  InlineString() = default;
  InlineString(std::string_view text) { Assign(text); }
  InlineString(const std::string& text) { Assign(text); }
  InlineString(const char* text) { Assign(text); }

  InlineString& operator=(std::string_view text) { Assign(text); return *this; }
  InlineString& operator=(const std::string& text) { Assign(text); return *this; }
  InlineString& operator=(const char* text) { Assign(text); return *this; }

  std::string str() const { return std::string(bytes_, length_); }
  operator std::string_view() const { return std::string_view(bytes_, length_); }
  std::size_t size() const { return length_; }
  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return i < length_ ? bytes_[i] : '\0'; }

  template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
  friend bool operator==(const InlineString& a, const T& b) {
    return std::string_view(a) == std::string_view(b);
  }
  friend std::ostream& operator<<(std::ostream& out, const InlineString& s) { return out << std::string_view(s); }
  friend std::string operator+(const InlineString& a, std::string_view b) { return a.str() + std::string(b); }
  friend std::string operator+(std::string_view a, const InlineString& b) { return std::string(a) + b.str(); }

 private:
  // No closing NUL: a name of 12 bytes takes 13.
  void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(text.size() < N ? text.size() : N);
    std::memmove(bytes_, text.data(), length_);
  }
  char bytes_[N] = {};
  uint8_t length_ = 0;
};

template <std::size_t N>
class PackedString {
  static_assert(N + 2 <= kLargestSmallBlock, "the text is a small block");

 public:
  static constexpr std::size_t kMaxLength = N;

  PackedString() = default;
  PackedString(std::string_view text) { Assign(text); }
  PackedString(const std::string& text) { Assign(text); }
  PackedString(const char* text) { Assign(text); }
  PackedString(const PackedString& other) { Assign(other); }
  PackedString(PackedString&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ~PackedString() { Free(block_); }

  PackedString& operator=(const PackedString& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  PackedString& operator=(PackedString&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  PackedString& operator=(std::string_view text) { Assign(text); return *this; }
  PackedString& operator=(const std::string& text) { Assign(text); return *this; }
  PackedString& operator=(const char* text) { Assign(text); return *this; }

  std::string str() const { return std::string(std::string_view(*this)); }
  operator std::string_view() const {
    return block_ == nullptr ? std::string_view() : std::string_view(block_ + 1, static_cast<uint8_t>(block_[0]));
  }
  const char* c_str() const { return block_ == nullptr ? "" : block_ + 1; }
  std::size_t size() const { return block_ == nullptr ? 0 : static_cast<uint8_t>(block_[0]); }
  std::size_t length() const { return size(); }
  bool empty() const { return block_ == nullptr; }
  char operator[](std::size_t i) const { return i < size() ? block_[1 + i] : '\0'; }

  template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
  friend bool operator==(const PackedString& a, const T& b) {
    return std::string_view(a) == std::string_view(b);
  }
  friend std::ostream& operator<<(std::ostream& out, const PackedString& s) { return out << std::string_view(s); }
  friend std::string operator+(const PackedString& a, std::string_view b) { return a.str() + std::string(b); }
  friend std::string operator+(std::string_view a, const PackedString& b) { return std::string(a) + b.str(); }

 private:
  // The block: one length byte, the bytes, a NUL (a small block: the text
  // is at most 255 bytes). An empty text has none.
  void Assign(std::string_view text) {
    const std::size_t length = text.size() < N ? text.size() : N;
    char* block = nullptr;
    if (length > 0) {
      block = static_cast<char*>(AllocateSmall(length + 2));
      if (block == nullptr) throw std::bad_alloc();
      block[0] = static_cast<char>(length);
      std::memcpy(block + 1, text.data(), length);
      block[length + 1] = 0;
    }
    Free(block_);
    block_ = block;
  }
  static void Free(char* block) {
    if (block != nullptr) FreeSmall(block, static_cast<uint8_t>(block[0]) + 2u);
  }
  char* block_ = nullptr;
};

}  // namespace kvl
