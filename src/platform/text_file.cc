// Text files: lines ended by CR, CR LF or LF alone on reading, a Ctrl-Z as
// the end of the file, read in large blocks; on writing, lines with the line
// end asked for, gathered in a large buffer, and a way back for every way a
// file is opened for writing.
#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utility/digest.h"
#include "platform/host_calls.h"
#include "platform/host_file.h"
#include "platform/host_path.h"
#include "platform/io_result.h"
#include "platform/new_files.h"
#include "platform/stop_check.h"

namespace kvl::dos {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kWriteBlock = 64 * 1024;

}  // namespace

// ------------------------------------------------------------------ reading

TextReader::~TextReader() {
  if (fd_ >= 0) close(fd_);
}

bool TextReader::Open(const std::string& dosPath, Reach reach) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  name_ = dosPath;
  filled_ = 0;
  pos_ = 0;
  atEnd_ = false;
  readFailed_ = false;
  firstLineEnd_.clear();
  lineEndKnown_ = false;
  rawLength_ = 0;
  limit_ = UINT64_MAX;
  tooLarge_ = false;
  const int error = detail::OpenExisting(dosPath, O_RDONLY, fd_, nullptr, true, nullptr, reach);
  if (error != kOk) return Fail(error);
  // Left uninitialised: only the pages a read fills are ever touched.
  if (block_ == nullptr) block_ = std::make_unique_for_overwrite<char[]>(kReadBlock);
  rawDigest_ = RunningDigest{};
  digesting_ = true;
  linesPastCtrlZ_ = false;
  return Succeed();
}

// Reads the next block; false at the physical end, on a read error, or when
// the block would take the file past its limit.
bool TextReader::Fill() {
  if (atEnd_) return false;
  CheckForStop();
  ssize_t count;
  do {
    count = read(fd_, block_.get(), kReadBlock);
  } while (count < 0 && errno == EINTR);
  // The system's reason, for the lines that name it (TakeHostErrno).
  if (count < 0) DosErrorFromErrno(errno);
  if (count > 0 && rawLength_ + static_cast<uint64_t>(count) > limit_) {
    tooLarge_ = true;
    count = -1;
  }
  if (count <= 0) {
    filled_ = 0;
    pos_ = 0;
    atEnd_ = true;
    readFailed_ = count < 0;
    return false;
  }
  filled_ = static_cast<std::size_t>(count);
  pos_ = 0;
  rawLength_ += static_cast<uint64_t>(count);
  if (digesting_) rawDigest_.Add(std::string_view(block_.get(), filled_));
  return true;
}

bool TextReader::SeekTo(uint64_t offset, uint64_t digestOfStart) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail(kDiskRead);
  filled_ = 0;
  pos_ = 0;
  atEnd_ = false;
  readFailed_ = false;
  rawLength_ = offset;
  rawDigest_ = RunningDigest{digestOfStart, digestOfStart, -1};
  return Succeed();
}

bool TextReader::ReadRest() {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (tooLarge_) return Fail(kDiskRead);
  // What Fill has read is counted already; the rest of the file follows.
  char block[kReadBlock];
  for (;;) {
    CheckForStop();
    const ssize_t count = read(fd_, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Fail(kDiskRead);
    if (count == 0) return Succeed();
    if (rawLength_ + static_cast<uint64_t>(count) > limit_) {
      tooLarge_ = true;
      return Fail(kDiskRead);
    }
    rawLength_ += static_cast<uint64_t>(count);
    if (digesting_) rawDigest_.Add(std::string_view(block, static_cast<std::size_t>(count)));
  }
}

FileStamp TextReader::Stamp() const { return fd_ >= 0 ? detail::StampOfDescriptor(fd_) : FileStamp{}; }

long TextReader::ReadBytesAt(uint64_t offset, char* buffer, std::size_t size) const {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t count = pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    return static_cast<long>(count);
  }
}

FileOrigin TextReader::ReadOrigin() const {
  FileOrigin origin{Stamp(), rawLength_, rawDigest_.all, rawDigest_.last == kCtrlZ, rawDigest_.beforeLast};
  // A file that grew while it was read is known by the bytes read, not by a
  // stamp that already counts the rest: it is compared by its bytes.
  if (origin.stamp.size != origin.length) origin.stamp.modifiedNs = -1;
  return origin;
}

FileChange TextReader::Against(const FileOrigin& origin, uint64_t& appendedAt) const {
  appendedAt = 0;
  if (fd_ < 0) return origin.stamp.exists ? FileChange::Other : FileChange::Unchanged;
  return detail::CompareDescriptor(fd_, origin, &appendedAt);
}

// True when the Ctrl-Z at offset stands at the start of a line (not in the
// middle of one) and what follows it to the end of the file is whole
// printable lines: bytes of 32 and up but DEL, tabs, line ends, a Ctrl-Z
// only right after a line end, and a line end (or such a Ctrl-Z) at the end.
// Lines that would take the file past its limit make it too large.
bool TextReader::WholeLinesFollow(uint64_t offset) {
  char bytes[4096];
  bool text = false;
  char previous = 0;
  if (offset > 0 && (pread(fd_, &previous, 1, static_cast<off_t>(offset - 1)) != 1 || (previous != '\r' && previous != '\n'))) {
    return false;
  }
  previous = 0;
  ++offset;
  for (;;) {
    CheckForStop();
    const ssize_t count = pread(fd_, bytes, sizeof bytes, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    if (offset + static_cast<uint64_t>(count) > limit_) {
      tooLarge_ = readFailed_ = true;
      return false;
    }
    for (ssize_t i = 0; i < count; ++i) {
      const char c = bytes[i];
      const bool lineEnd = c == '\r' || c == '\n';
      if (c == kCtrlZ) {
        if (previous != '\r' && previous != '\n') return false;
      } else if (!lineEnd && c != '\t' && (static_cast<unsigned char>(c) < 32 || c == 127)) {
        return false;
      } else if (!lineEnd) {
        text = true;
      }
      previous = c;
    }
    offset += static_cast<uint64_t>(count);
  }
  return text && (previous == '\r' || previous == '\n' || previous == kCtrlZ);
}

int TextReader::Peek() {
  if (pos_ >= filled_ && !Fill()) return EOF;
  const char c = block_[pos_];
  if (c == kCtrlZ) {
    if (linesPastCtrlZ_ && WholeLinesFollow(rawLength_ - filled_ + pos_)) {
      ++pos_;
      return Peek();
    }
    atEnd_ = true;
    filled_ = 0;
    pos_ = 0;
    return EOF;
  }
  return static_cast<unsigned char>(c);
}

int TextReader::Next() {
  const int c = Peek();
  if (c != EOF) ++pos_;
  return c;
}

bool TextReader::Eof() {
  if (fd_ < 0) {
    SetIoResult(kFileNotOpen);
    return true;
  }
  if (Peek() != EOF) return false;
  if (readFailed_) SetIoResult(kDiskRead);
  return true;
}

namespace {

// The bytes before the first CR, LF or Ctrl-Z (all of them when there is
// none), looked for with memchr in windows a little longer than a catalogue
// line, so that a file with only one kind of line end is not searched to
// the end of its block for the other kinds at every line.
std::size_t LineLength(const char* start, std::size_t size) {
  constexpr std::size_t kWindow = 256;
  for (std::size_t from = 0; from < size; from += kWindow) {
    const char* window = start + from;
    const std::size_t length = std::min(kWindow, size - from);
    std::size_t n = length;
    for (const char end : {'\n', '\r', kCtrlZ}) {
      if (const void* hit = std::memchr(window, end, n)) n = static_cast<std::size_t>(static_cast<const char*>(hit) - window);
    }
    if (n < length) return from + n;
  }
  return size;
}

}  // namespace

bool TextReader::ReadLine(std::string& line, std::size_t maxLength) {
  line.clear();
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (Peek() == EOF) return Fail(readFailed_ ? kDiskRead : kOk);
  for (;;) {
    // The rest of the line within this block, up to its end or a Ctrl-Z.
    if (pos_ >= filled_ && !Fill()) break;
    const char* start = block_.get() + pos_;
    const std::size_t left = filled_ - pos_;
    const std::size_t n = LineLength(start, left);
    if (line.size() < maxLength) line.append(start, std::min(n, maxLength - line.size()));
    pos_ += n;
    if (n < left) break;  // a line end or a Ctrl-Z stands at pos_
  }
  const int end = Peek();
  if (end == '\r' || end == '\n') {
    Next();
    std::string lineEnd(1, static_cast<char>(end));
    if (end == '\r' && Peek() == '\n') {
      Next();
      lineEnd = "\r\n";
    }
    if (!lineEndKnown_) {
      lineEndKnown_ = true;
      firstLineEnd_ = lineEnd;
    }
  }
  if (readFailed_) return Fail(kDiskRead);
  return Succeed();
}

bool TextReader::Close() {
  if (fd_ < 0) return Fail(kFileNotOpen);
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  return closed ? Succeed() : Fail(kDiskRead);
}

// ------------------------------------------------------------------ writing

TextWriter::~TextWriter() {
  if (fd_ >= 0) close(fd_);
  if (undoFd_ >= 0) close(undoFd_);
}

bool TextWriter::Begin(const std::string& dosPath) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  ForgetUndo();
  mode_ = Mode::None;
  madeStamp_ = FileStamp{};
  name_ = dosPath;
  hostPath_.clear();
  hiddenPath_.clear();
  buffer_.clear();
  failure_ = 0;
  appendStart_ = 0;
  cutTail_.clear();
  written_ = 0;
  writtenDigest_ = RunningDigest{};
  digesting_ = true;
  return true;
}

bool TextWriter::Create(const std::string& dosPath, NewName naming) {
  Begin(dosPath);
  const int error = detail::CreateNew(dosPath, fd_, naming, &hostPath_);
  if (error != kOk) return Fail(error);
  madeStamp_ = detail::StampOfDescriptor(fd_);
  mode_ = Mode::Created;
  return Succeed();
}

bool TextWriter::CreateHidden(const std::string& dosPath, NewName naming) {
  Begin(dosPath);
  detail::ResolvedPath path;
  int error = detail::ResolvePath(dosPath, path, naming == NewName::UpperCase, detail::LeafLookup::New);
  if (error != kOk) return Fail(error);
  if (path.isRoot || path.exists) return Fail(kAccessDenied);
  hostPath_ = path.host;
  error = detail::CreateHiddenFile(path.hostParent, fd_, hiddenPath_);
  if (error != kOk) return Fail(error);
  madeStamp_ = detail::StampOfDescriptor(fd_);
  mode_ = Mode::CreatingHidden;
  return Succeed();
}

bool TextWriter::Replace(const std::string& dosPath) {
  Begin(dosPath);
  detail::ResolvedPath path;
  int error = detail::ResolvePath(dosPath, path, false);
  if (error != kOk) return Fail(error);
  if (path.isRoot) return Fail(kAccessDenied);
  if (!path.exists) return Fail(kFileNotFound);
  struct stat old;
  if (!detail::LeafInfo(path, old)) return Fail(DosErrorFromErrno(errno));
  // A link is replaced itself; a file is judged by the DOS rules.
  if (!S_ISLNK(old.st_mode)) {
    if (!S_ISREG(old.st_mode)) return Fail(kAccessDenied);
    if (detail::IsReadOnly(old)) return Fail(kAccessDenied);
  }
  hostPath_ = path.host;
  error = detail::CreateHiddenFile(path.hostParent, fd_, hiddenPath_);
  if (error == kAccessDenied && S_ISREG(old.st_mode)) return RewriteInPlace();
  if (error != kOk) return Fail(error);
  if (S_ISREG(old.st_mode)) detail::TakeModeAndOwner(fd_, old);
  madeStamp_ = detail::StampOfDescriptor(fd_);
  mode_ = Mode::Replacing;
  return Succeed();
}

// A writable file in a directory the program may not write (an export into
// a web server's directory, say) can only be rewritten where it is: emptied
// and written, never through a link.
bool TextWriter::RewriteInPlace() {
  hiddenPath_.clear();
  fd_ = open(hostPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  struct stat opened;
  if (fd_ < 0 || fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode) || detail::TruncateCall(fd_, 0) != 0) {
    const int error = fd_ < 0 ? DosErrorFromErrno(errno, true) : kAccessDenied;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return Fail(error);
  }
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  KeepUndo();
  mode_ = Mode::RewritingInPlace;
  return Succeed();
}

namespace {

// A text file ending in Ctrl-Z gets new lines before it, not after it, so
// that readers see them: the file is cut at the first Ctrl-Z of its last
// 128 bytes. start and tail receive where it was cut and what was cut off.
bool CutTrailingCtrlZ(int fd, long long& start, std::string& tail) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  start = info.st_size;
  const off_t from = info.st_size > 128 ? info.st_size - 128 : 0;
  char bytes[128];
  const ssize_t count = pread(fd, bytes, sizeof bytes, from);
  if (count < 0) return false;
  for (ssize_t i = 0; i < count; ++i) {
    if (bytes[i] != kCtrlZ) continue;
    start = from + i;
    tail.assign(bytes + i, static_cast<std::size_t>(count - i));
    return detail::TruncateCall(fd, from + i) == 0;
  }
  return true;
}

}  // namespace

bool TextWriter::Append(const std::string& dosPath, bool followLinks) {
  Begin(dosPath);
  int error = detail::OpenExisting(dosPath, O_RDWR, fd_, &hostPath_, followLinks);
  if (error != kOk) return Fail(error);
  if (!CutTrailingCtrlZ(fd_, appendStart_, cutTail_) || lseek(fd_, 0, SEEK_END) < 0) {
    error = DosErrorFromErrno(errno, true);
    close(fd_);
    fd_ = -1;
    return Fail(error);
  }
  KeepUndo();
  mode_ = Mode::Appending;
  return Succeed();
}

bool TextWriter::FlushBuffer() {
  written_ += buffer_.size();
  if (digesting_) writtenDigest_.Add(buffer_);
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t count = detail::WriteCall(fd_, buffer_.data() + done, buffer_.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (failure_ == 0) failure_ = count < 0 ? DosErrorFromErrno(errno, true) : kDiskWrite;
      buffer_.clear();
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  buffer_.clear();
  return true;
}

bool TextWriter::Write(std::string_view text) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (failure_ != 0) return Fail(failure_);
  buffer_.append(text);
  if (buffer_.size() >= kWriteBlock && !FlushBuffer()) return Fail(failure_);
  return Succeed();
}

bool TextWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (failure_ != 0) return Fail(failure_);
  buffer_.append(text);
  buffer_.append(lineEnd_);
  if (buffer_.size() >= kWriteBlock && !FlushBuffer()) return Fail(failure_);
  return Succeed();
}

bool TextWriter::Flush() {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (failure_ == 0) FlushBuffer();
  return failure_ == 0 ? Succeed() : Fail(failure_);
}

bool TextWriter::Close(bool durable) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (failure_ == 0) FlushBuffer();
  // A device cannot be synced; only a file's own failure counts.
  if (failure_ == 0 && durable && detail::FsyncCall(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    failure_ = kDiskWrite;
  }
  closedStamp_ = detail::StampOfDescriptor(fd_);
  if (detail::CloseCall(fd_) != 0 && failure_ == 0) failure_ = kDiskWrite;
  fd_ = -1;
  durable_ = durable;
  if (failure_ != 0) return Fail(failure_);
  const bool hidden = mode_ == Mode::Replacing || mode_ == Mode::CreatingHidden;
  if (hidden && holdPlacement_) return Succeed();
  if (hidden) return Place();
  ForgetUndo();
  mode_ = Mode::None;
  return Succeed();
}

bool TextWriter::Place() {
  if (fd_ >= 0 || (mode_ != Mode::Replacing && mode_ != Mode::CreatingHidden)) return Fail(kFileNotOpen);
  // A new file never takes the place of anything: a name taken meanwhile
  // keeps what it holds.
  const bool replace = mode_ == Mode::Replacing;
  if (detail::RenameCall(hiddenPath_.c_str(), hostPath_.c_str(), replace) != 0) {
    failure_ = DosErrorFromErrno(errno, true);
    return Fail(failure_);
  }
  hiddenPath_.clear();
  if (durable_) detail::SyncHostDirectory(detail::ParentOfHost(hostPath_));
  mode_ = Mode::None;
  return Succeed();
}

void TextWriter::KeepUndo() {
  ForgetUndo();
  undoFd_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

void TextWriter::ForgetUndo() {
  if (undoFd_ >= 0) close(undoFd_);
  undoFd_ = -1;
}

namespace {

// Removes the file the writer made, when the name still leads to it (not to
// a file someone put there meanwhile, nor through a link).
bool RemoveMade(const std::string& hostPath, const FileStamp& made) {
  struct stat info;
  if (lstat(hostPath.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_dev) != made.device ||
      static_cast<uint64_t>(info.st_ino) != made.inode) {
    return true;  // the writer's own file is no longer there to remove
  }
  return detail::UnlinkCall(hostPath.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

bool TextWriter::Abort() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  bool undone = true;
  switch (mode_) {
    case Mode::Created:
      undone = RemoveMade(hostPath_, madeStamp_);
      break;
    case Mode::Replacing:
    case Mode::CreatingHidden:
      if (!hiddenPath_.empty()) undone = RemoveMade(hiddenPath_, madeStamp_);
      break;
    case Mode::RewritingInPlace:
      // The old text is gone already; what was written of the new goes too,
      // from the file that was opened (never through its name).
      undone = undoFd_ >= 0 && detail::TruncateCall(undoFd_, 0) == 0;
      break;
    case Mode::Appending:
      undone = CutBack();
      break;
    case Mode::None:
      break;
  }
  ForgetUndo();
  mode_ = Mode::None;
  buffer_.clear();
  return undone;
}

// The appended file, through the descriptor kept for it: where its name
// leads by now does not matter.
bool TextWriter::CutBack() {
  if (undoFd_ < 0) return false;
  struct stat info;
  bool undone = fstat(undoFd_, &info) == 0 && S_ISREG(info.st_mode) && detail::TruncateCall(undoFd_, appendStart_) == 0;
  if (undone && !cutTail_.empty()) {
    undone =
        pwrite(undoFd_, cutTail_.data(), cutTail_.size(), appendStart_) == static_cast<ssize_t>(cutTail_.size());
  }
  return undone;
}

FileOrigin TextWriter::WrittenOrigin() const {
  return FileOrigin{closedStamp_, written_, writtenDigest_.all, writtenDigest_.last == kCtrlZ, writtenDigest_.beforeLast};
}

bool TextWriter::TakeModeAndOwnerOf(const std::string& dosPath) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  detail::ResolvedPath path;
  if (detail::ResolvePath(dosPath, path, false) != kOk || !path.exists) return Fail(kFileNotFound);
  // The file itself: a link gives nothing, neither its own nor its target's.
  struct stat info;
  if (!detail::LeafInfo(path, info) || !S_ISREG(info.st_mode)) return Fail(kFileNotFound);
  detail::TakeModeAndOwner(fd_, info);
  return Succeed();
}

}  // namespace kvl::dos
