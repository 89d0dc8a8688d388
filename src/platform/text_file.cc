// Text files: lines ended by CR, CR LF or LF alone on reading, a Ctrl-Z as
// the end of the file; CR LF on writing.
#include "platform/text_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_file.h"
#include "platform/io_result.h"

namespace kvl::dos {

namespace {

constexpr int kCtrlZ = 26;

// A text file ending in Ctrl-Z gets new lines before it, not after it, so
// that readers see them: the file is cut at the first Ctrl-Z of its last
// 128 bytes.
bool CutTrailingCtrlZ(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return true;
  off_t start = info.st_size > 128 ? info.st_size - 128 : 0;
  char tail[128];
  ssize_t count = pread(fd, tail, sizeof tail, start);
  if (count < 0) return false;
  for (ssize_t i = 0; i < count; ++i) {
    if (tail[i] == kCtrlZ) return ftruncate(fd, start + i) == 0;
  }
  return true;
}

}  // namespace

TextReader::~TextReader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextReader::Open(const std::string& dosPath) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  name_ = dosPath;
  sawCtrlZ_ = false;
  int fd = -1;
  int error = detail::OpenExisting(dosPath, O_RDONLY, fd);
  if (error != kOk) return Fail(error);
  file_ = fdopen(fd, "rb");
  if (file_ == nullptr) {
    error = DosErrorFromErrno(errno);
    close(fd);
    return Fail(error);
  }
  return Succeed();
}

int TextReader::Peek() {
  if (sawCtrlZ_) return EOF;
  int c = std::getc(file_);
  if (c == EOF) return EOF;
  if (c == kCtrlZ) {
    sawCtrlZ_ = true;
    return EOF;
  }
  std::ungetc(c, file_);
  return c;
}

int TextReader::Next() {
  if (sawCtrlZ_) return EOF;
  int c = std::getc(file_);
  if (c == kCtrlZ) {
    sawCtrlZ_ = true;
    return EOF;
  }
  return c;
}

bool TextReader::Eof() {
  if (file_ == nullptr) {
    SetIoResult(kFileNotOpen);
    return true;
  }
  if (Peek() != EOF) return false;
  if (std::ferror(file_)) SetIoResult(kDiskRead);
  return true;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxLength) {
  line.clear();
  if (file_ == nullptr) return Fail(kFileNotOpen);
  int c = Next();
  if (c == EOF) return Fail(std::ferror(file_) ? kDiskRead : kOk);
  while (c != EOF && c != '\r' && c != '\n') {
    if (line.size() < maxLength) line.push_back(static_cast<char>(c));
    c = Next();
  }
  if (c == '\r' && Peek() == '\n') Next();
  if (std::ferror(file_)) return Fail(kDiskRead);
  return Succeed();
}

bool TextReader::Close() {
  if (file_ == nullptr) return Fail(kFileNotOpen);
  bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed ? Succeed() : Fail(kDiskRead);
}

TextWriter::~TextWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextWriter::Create(const std::string& dosPath) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  name_ = dosPath;
  failed_ = false;
  int fd = -1;
  int error = detail::CreateForWriting(dosPath, fd);
  if (error != kOk) return Fail(error);
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    error = DosErrorFromErrno(errno, true);
    close(fd);
    return Fail(error);
  }
  return Succeed();
}

bool TextWriter::Append(const std::string& dosPath) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  name_ = dosPath;
  failed_ = false;
  int fd = -1;
  int error = detail::OpenExisting(dosPath, O_RDWR, fd);
  if (error != kOk) return Fail(error);
  if (!CutTrailingCtrlZ(fd) || lseek(fd, 0, SEEK_END) < 0 || (file_ = fdopen(fd, "r+b")) == nullptr) {
    error = DosErrorFromErrno(errno, true);
    close(fd);
    return Fail(error);
  }
  return Succeed();
}

bool TextWriter::Write(std::string_view text) {
  if (file_ == nullptr) return Fail(kFileNotOpen);
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    failed_ = true;
    return Fail(kDiskWrite);
  }
  return Succeed();
}

bool TextWriter::WriteLine(std::string_view text) { return Write(text) && Write("\r\n"); }

bool TextWriter::Close(bool durable) {
  if (file_ == nullptr) return Fail(kFileNotOpen);
  int error = failed_ ? kDiskWrite : kOk;
  if (std::fflush(file_) != 0) error = kDiskWrite;
  // A device cannot be synced; only a file's own failure counts.
  if (durable && fsync(fileno(file_)) != 0 && errno != EINVAL && errno != EROFS) error = kDiskWrite;
  if (std::fclose(file_) != 0) error = kDiskWrite;
  file_ = nullptr;
  failed_ = false;
  return error == kOk ? Succeed() : Fail(error);
}

}  // namespace kvl::dos
