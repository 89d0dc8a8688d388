// A file name field for records kept by the ten thousand (the entries of a
// listing, the files of a directory search), with the interface of
// InlineString: up to 255 bytes in 13. An 8.3 name (at most 12 bytes) is held
// in the record itself, as InlineString<12> holds it; a longer name (a long
// file name) lives in one small block of its own size, so that only the
// records with long names pay for them. Every assignment cuts the value to
// 255 bytes.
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

class FileName {
 public:
  static constexpr std::size_t kMaxLength = 255;
  // The longest name held in the record itself.
  static constexpr std::size_t kInPlace = 12;
  static_assert(kMaxLength <= kLargestSmallBlock, "a long name is a small block");

  FileName() = default;
  FileName(std::string_view text) { Assign(text); }
  FileName(const std::string& text) { Assign(text); }
  FileName(const char* text) { Assign(text); }
  FileName(const FileName& other) { Assign(other); }
  FileName(FileName&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    length_ = std::exchange(other.length_, 0);
  }
  ~FileName() { Free(); }

  FileName& operator=(const FileName& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  FileName& operator=(FileName&& other) noexcept {
    if (this != &other) {
      Free();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      length_ = std::exchange(other.length_, 0);
    }
    return *this;
  }
  FileName& operator=(std::string_view text) { Assign(text); return *this; }
  FileName& operator=(const std::string& text) { Assign(text); return *this; }
  FileName& operator=(const char* text) { Assign(text); return *this; }

  std::string str() const { return std::string(std::string_view(*this)); }
  operator std::string_view() const { return std::string_view(Data(), length_); }
  std::size_t size() const { return length_; }
  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return i < length_ ? Data()[i] : '\0'; }

  template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
  friend bool operator==(const FileName& a, const T& b) {
    return std::string_view(a) == std::string_view(b);
  }
  friend std::ostream& operator<<(std::ostream& out, const FileName& s) { return out << std::string_view(s); }
  friend std::string operator+(const FileName& a, std::string_view b) { return a.str() + std::string(b); }
  friend std::string operator+(std::string_view a, const FileName& b) { return std::string(a) + b.str(); }

 private:
  bool InBlock() const { return length_ > kInPlace; }
  char* Block() const {
    char* block;
    std::memcpy(&block, bytes_, sizeof block);
    return block;
  }
  const char* Data() const { return InBlock() ? Block() : bytes_; }

  // No closing NUL: an 8.3 name of 12 bytes takes 13, a long one of 255 a
  // block of 255.
  void Assign(std::string_view text) {
    const std::size_t length = text.size() < kMaxLength ? text.size() : kMaxLength;
    if (length <= kInPlace) {
      // The text may lie in this very name (an assignment of a part of it).
      char copy[kInPlace];
      if (length > 0) std::memcpy(copy, text.data(), length);
      Free();
      if (length > 0) std::memcpy(bytes_, copy, length);
    } else {
      AssignToBlock(text.data(), length);
    }
    length_ = static_cast<uint8_t>(length);
  }
  // Out of line, so that the compiler does not follow a short name's copy
  // into the long names' branch (gcc 12 warned of a 12-byte buffer read as
  // if it were longer under the sanitizers).
  [[gnu::noinline]] void AssignToBlock(const char* text, std::size_t length) {
    char* block = static_cast<char*>(AllocateSmall(length));
    if (block == nullptr) throw std::bad_alloc();
    std::memcpy(block, text, length);
    Free();
    std::memcpy(bytes_, &block, sizeof block);
  }
  void Free() {
    if (InBlock()) FreeSmall(Block(), length_);
    length_ = 0;
  }
  char bytes_[kInPlace] = {};
  uint8_t length_ = 0;
};
static_assert(sizeof(FileName) == 13, "a name takes what an 8.3 name takes");

}  // namespace kvl
