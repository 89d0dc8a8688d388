// Text files. Reading: a line ends at CR, CR LF or LF alone; a Ctrl-Z ends the
// file; a line longer than asked for is cut and its rest skipped. Writing:
// lines end with CR LF. Every operation sets the I/O result.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kvl::dos {

class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  bool Open(const std::string& dosPath);
  // True when no further character can be read (physical end or Ctrl-Z).
  bool Eof();
  // Reads the next line, at most maxLength characters of it. False at the end
  // of the file or on a read error (I/O result 100).
  bool ReadLine(std::string& line, std::size_t maxLength);
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  // The name the file was opened under, as the caller gave it.
  const std::string& Name() const { return name_; }

 private:
  int Peek();
  int Next();
  std::FILE* file_ = nullptr;
  std::string name_;
  bool sawCtrlZ_ = false;
};

class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates (or empties) the file; a new name is stored in upper case.
  bool Create(const std::string& dosPath);
  // Opens an existing file for writing at its end.
  bool Append(const std::string& dosPath);
  bool Write(std::string_view text);
  bool WriteLine(std::string_view text);
  // Closes the file; when durable, its contents are flushed to stable storage
  // (fsync) first.
  bool Close(bool durable = false);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
  bool failed_ = false;  // a write failed; Close reports it
};

}  // namespace kvl::dos
