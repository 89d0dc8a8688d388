// Byte files and files of fixed-size records. Every operation sets the I/O
// result; a short read of a record is a read error (100).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_ops.h"
#include "platform/held_directories.h"

namespace kvl::dos {

class ByteFile {
 public:
  ByteFile() = default;
  ~ByteFile();
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  // With Reach::HeldDirectories only a file directly in a held directory
  // is read (held_directories.h); anything else fails with 5.
  bool OpenRead(const std::string& dosPath, Reach reach = Reach::Anywhere);
  // Makes a new file for writing: 5 when the name exists in any form (never
  // through a link, never over another file). The name is stored in upper
  // case unless AsGiven.
  bool Create(const std::string& dosPath, NewName naming = NewName::UpperCase);
  bool Seek(uint64_t offset);
  // Reads up to size bytes; the count read (0 at the end), -1 on error.
  long Read(void* buffer, std::size_t size);
  // Reads exactly size bytes; a shorter read fails with 100.
  bool ReadExact(void* buffer, std::size_t size);
  // Reads record n (from 0) of a file of records of recordSize bytes.
  bool ReadRecord(std::size_t recordSize, uint64_t n, void* buffer);
  bool Write(const void* buffer, std::size_t size);
  bool SetTime(uint32_t packed);
  bool Close(bool durable = false);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  // The file opened by OpenRead, as it was found then.
  const SeenFile& Seen() const { return seen_; }

 private:
  int fd_ = -1;
  bool writing_ = false;  // opened by Create
  std::string name_;
  SeenFile seen_;
};

}  // namespace kvl::dos
