// Archives read with libarchive under bounds. The reading itself (a walk over
// the headers through callbacks that count what they deliver) runs in a
// child process with limits on its memory and processor time; it sends what
// it finds back through a pipe as records, each as soon as it is found, so
// that a child stopped by a limit still leaves what it had listed.
#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <dlfcn.h>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/free_memory.h"
#include "platform/host_file.h"
#include "platform/io_result.h"

namespace kvl::dos {
namespace {

// libarchive is loaded when the first archive is read, not at every start of
// the program: with what it brings (libxml2, ICU, seven compression
// libraries) it took 1.2 ms of each start, about half of it. Its functions
// are looked up once; without the library no archive can be read.
#define KVL_ARCHIVE_CALLS(X) \
  X(entry_filetype, entry_filetype) \
  X(entry_hardlink, entry_hardlink) \
  X(entry_is_data_encrypted, entry_is_data_encrypted) \
  X(entry_mtime, entry_mtime) \
  X(entry_mtime_is_set, entry_mtime_is_set) \
  X(entry_pathname, entry_pathname) \
  X(entry_pathname_utf8, entry_pathname_utf8) \
  X(entry_size, entry_size) \
  X(entry_size_is_set, entry_size_is_set) \
  X(entry_symlink, entry_symlink) \
  X(error_number, errno) \
  X(filter_bytes, filter_bytes) \
  X(filter_count, filter_count) \
  X(filter_name, filter_name) \
  X(format_name, format_name) \
  X(read_data, read_data) \
  X(read_free, read_free) \
  X(read_new, read_new) \
  X(read_next_header, read_next_header) \
  X(read_open2, read_open2) \
  X(read_set_seek_callback, read_set_seek_callback) \
  X(read_support_filter_bzip2, read_support_filter_bzip2) \
  X(read_support_filter_compress, read_support_filter_compress) \
  X(read_support_filter_gzip, read_support_filter_gzip) \
  X(read_support_filter_lz4, read_support_filter_lz4) \
  X(read_support_filter_lzip, read_support_filter_lzip) \
  X(read_support_filter_lzma, read_support_filter_lzma) \
  X(read_support_filter_xz, read_support_filter_xz) \
  X(read_support_filter_zstd, read_support_filter_zstd) \
  X(read_support_format_7zip, read_support_format_7zip) \
  X(read_support_format_cab, read_support_format_cab) \
  X(read_support_format_cpio, read_support_format_cpio) \
  X(read_support_format_iso9660, read_support_format_iso9660) \
  X(read_support_format_lha, read_support_format_lha) \
  X(read_support_format_rar, read_support_format_rar) \
  X(read_support_format_rar5, read_support_format_rar5) \
  X(read_support_format_tar, read_support_format_tar) \
  X(read_support_format_xar, read_support_format_xar) \
  X(read_support_format_zip, read_support_format_zip) \
  X(set_error, set_error)

struct ArchiveCalls {
#define KVL_ARCHIVE_POINTER(member, name) decltype(&::archive_##name) member = nullptr;
  KVL_ARCHIVE_CALLS(KVL_ARCHIVE_POINTER)
#undef KVL_ARCHIVE_POINTER
};

// The library's functions; null when it or one of them cannot be had.
const ArchiveCalls* LoadedArchiveCalls() {
  static const ArchiveCalls* const loaded = []() -> const ArchiveCalls* {
    void* library = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static ArchiveCalls calls;
    bool all = true;
#define KVL_ARCHIVE_LOOKUP(member, name)                                                   \
  calls.member = reinterpret_cast<decltype(calls.member)>(dlsym(library, "archive_" #name)); \
  all = all && calls.member != nullptr;
    KVL_ARCHIVE_CALLS(KVL_ARCHIVE_LOOKUP)
#undef KVL_ARCHIVE_LOOKUP
    return all ? &calls : nullptr;
  }();
  return loaded;
}

// Only once a reader was made (which needs the library) are its functions
// called.
const ArchiveCalls& Lib() { return *LoadedArchiveCalls(); }

constexpr std::size_t kReadBlock = 16 * 1024;
constexpr std::size_t kNameBytes = 255;
// The child's bounds: memory beyond what the program already has, processor
// time, and the time the program waits for it.
constexpr int64_t kChildMemory = 256ll * 1024 * 1024;
constexpr rlim_t kChildCpuSeconds = 3;
constexpr int kChildWaitMilliseconds = 5000;
// What the program takes from the child at most (a listing of
// kArchiveEntriesRead entries with long names fits).
constexpr std::size_t kChildOutputBytes = 4u * 1024 * 1024;

// The archive's bytes, from a descriptor or from memory, with the count of
// what was walked.
struct Source {
  int fd = -1;
  std::string_view memory;
  int64_t at = 0;  // memory only
  struct archive* archive = nullptr;
  bool opened = false;     // past the format's bidding
  bool overBound = false;  // a bound stopped the reading
  char block[kReadBlock];
};

la_ssize_t ReadCallback(struct archive*, void* data, const void** buffer) {
  Source& source = *static_cast<Source*>(data);
  // A compressed stream (a tar.gz) is walked through by unpacking it: the
  // bytes unpacked so far are counted at every block of packed bytes.
  if (source.opened && Lib().filter_count(source.archive) > 1 &&
      Lib().filter_bytes(source.archive, 0) > kArchiveUnpackedWalked) {
    source.overBound = true;
    Lib().set_error(source.archive, ERANGE, "unpacked bound");
    return -1;
  }
  if (source.fd < 0) {
    const int64_t left = static_cast<int64_t>(source.memory.size()) - source.at;
    const int64_t count = left < static_cast<int64_t>(kReadBlock) ? left : static_cast<int64_t>(kReadBlock);
    *buffer = source.memory.data() + source.at;
    source.at += count;
    return count;
  }
  ssize_t count;
  do {
    count = read(source.fd, source.block, sizeof source.block);
  } while (count < 0 && errno == EINTR);
  *buffer = source.block;
  return count;
}

la_int64_t SeekCallback(struct archive*, void* data, la_int64_t offset, int whence) {
  Source& source = *static_cast<Source*>(data);
  if (source.fd >= 0) return lseek(source.fd, offset, whence);
  const int64_t size = static_cast<int64_t>(source.memory.size());
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? source.at : size;
  const int64_t target = base + offset;
  if (target < 0 || target > size) return ARCHIVE_FATAL;
  source.at = target;
  return target;
}

la_int64_t SkipCallback(struct archive* archive, void* data, la_int64_t request) {
  Source& source = *static_cast<Source*>(data);
  if (source.fd < 0) {
    const int64_t left = static_cast<int64_t>(source.memory.size()) - source.at;
    const int64_t count = request < left ? request : left;
    source.at += count;
    return count;
  }
  const off_t here = lseek(source.fd, 0, SEEK_CUR);
  const off_t end = lseek(source.fd, 0, SEEK_END);
  if (here < 0 || end < 0) return 0;  // not seekable: libarchive reads through
  const int64_t count = request < end - here ? request : end - here;
  if (lseek(source.fd, here + count, SEEK_SET) < 0) return 0;
  (void)archive;
  return count;
}

// A reader of the formats and compressions that are archives an uploader
// sends; no format that reads arbitrary text (mtree, raw) and no compression
// done by an outside program.
struct archive* NewReader() {
  if (LoadedArchiveCalls() == nullptr) return nullptr;
  struct archive* archive = Lib().read_new();
  if (archive == nullptr) return nullptr;
  Lib().read_support_format_7zip(archive);
  Lib().read_support_format_cab(archive);
  Lib().read_support_format_cpio(archive);
  Lib().read_support_format_iso9660(archive);
  Lib().read_support_format_lha(archive);
  Lib().read_support_format_rar(archive);
  Lib().read_support_format_rar5(archive);
  Lib().read_support_format_tar(archive);
  Lib().read_support_format_xar(archive);
  Lib().read_support_format_zip(archive);
  Lib().read_support_filter_bzip2(archive);
  Lib().read_support_filter_compress(archive);
  Lib().read_support_filter_gzip(archive);
  Lib().read_support_filter_lz4(archive);
  Lib().read_support_filter_lzip(archive);
  Lib().read_support_filter_lzma(archive);
  Lib().read_support_filter_xz(archive);
  Lib().read_support_filter_zstd(archive);
  return archive;
}

// An open reading over a source; closed and freed at its end.
class Reading {
 public:
  explicit Reading(Source& source) : source_(source) {}
  ~Reading() {
    if (archive_ != nullptr) Lib().read_free(archive_);
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  ArchiveResult Open() {
    archive_ = NewReader();
    if (archive_ == nullptr) return ArchiveResult::OverBound;
    source_.archive = archive_;
    Lib().read_set_seek_callback(archive_, SeekCallback);
    if (Lib().read_open2(archive_, &source_, nullptr, ReadCallback, SkipCallback, nullptr) != ARCHIVE_OK) {
      // No format took the bytes: the library's number for that is EILSEQ.
      return Lib().error_number(archive_) == EILSEQ ? ArchiveResult::NotAnArchive
                                                                    : ArchiveResult::Unreadable;
    }
    source_.opened = true;
    return ArchiveResult::Read;
  }

  // The next header: Read, NoDescription at the end (no more entries), or
  // why the reading stopped.
  ArchiveResult Next(struct archive_entry*& entry) {
    if (++headers_ > kArchiveEntriesRead) return ArchiveResult::OverBound;
    const int status = Lib().read_next_header(archive_, &entry);
    if (status == ARCHIVE_EOF) return ArchiveResult::NoDescription;
    if (status == ARCHIVE_OK || status == ARCHIVE_WARN) return ArchiveResult::Read;
    return Failure();
  }

  ArchiveResult Failure() const {
    return source_.overBound ? ArchiveResult::OverBound : ArchiveResult::Unreadable;
  }

  struct archive* Handle() const { return archive_; }

  // The format's name, known after the first header, and the names of the
  // compressions it is read through ("GNU tar format, gzip").
  std::string FormatName() const {
    const char* name = Lib().format_name(archive_);
    std::string text = name == nullptr ? std::string() : std::string(name);
    for (int filter = 0; filter + 1 < Lib().filter_count(archive_); ++filter) {
      const char* compression = Lib().filter_name(archive_, filter);
      if (compression != nullptr) text += std::string(", ") + compression;
    }
    return text;
  }

 private:
  Source& source_;
  struct archive* archive_ = nullptr;
  int headers_ = 0;
};

std::string NameOf(struct archive_entry* entry) {
  const char* name = Lib().entry_pathname(entry);
  if (name == nullptr) name = Lib().entry_pathname_utf8(entry);
  std::string text = name == nullptr ? std::string("?") : std::string(name);
  if (text.size() > kNameBytes) text.resize(kNameBytes);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A description file at the archive's top level, stored as a file.
bool IsDescriptionEntry(struct archive_entry* entry) {
  std::string name = NameOf(entry);
  if (name.starts_with("./")) name.erase(0, 2);
  if (!SameIgnoringCase(name, "FILE_ID.DIZ") && !SameIgnoringCase(name, "DESC.SDI")) return false;
  return Lib().entry_filetype(entry) == AE_IFREG && Lib().entry_hardlink(entry) == nullptr &&
         Lib().entry_symlink(entry) == nullptr;
}

ArchiveResult ReadDescriptionEntry(Reading& reading, struct archive_entry* entry, std::string& bytes) {
  if (Lib().entry_is_data_encrypted(entry)) return ArchiveResult::Unreadable;
  char buffer[kReadBlock];
  while (bytes.size() < kArchiveDescriptionBytes) {
    const std::size_t room = kArchiveDescriptionBytes - bytes.size();
    const la_ssize_t count = Lib().read_data(reading.Handle(), buffer, room < sizeof buffer ? room : sizeof buffer);
    if (count < 0) {
      bytes.clear();
      return reading.Failure();
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return ArchiveResult::Read;
}

ArchiveResult DescriptionWalk(Source& source, std::string& bytes) {
  bytes.clear();
  Reading reading(source);
  ArchiveResult result = reading.Open();
  if (result != ArchiveResult::Read) return result;
  struct archive_entry* entry = nullptr;
  while ((result = reading.Next(entry)) == ArchiveResult::Read) {
    if (IsDescriptionEntry(entry)) return ReadDescriptionEntry(reading, entry, bytes);
  }
  return result;
}

ArchiveMember MemberOf(struct archive_entry* entry) {
  ArchiveMember member;
  member.name = NameOf(entry);
  if (Lib().entry_size_is_set(entry)) member.size = Lib().entry_size(entry);
  if (Lib().entry_mtime_is_set(entry)) member.dosTime = DosTimeFromHost(Lib().entry_mtime(entry));
  member.directory = Lib().entry_filetype(entry) == AE_IFDIR;
  return member;
}

// Walks the headers; each member goes to `found` as it is met, the format's
// name to `format` at the first.
ArchiveResult ListWalk(Source& source, const std::function<void(const std::string&)>& format,
                       const std::function<void(const ArchiveMember&)>& found) {
  Reading reading(source);
  ArchiveResult result = reading.Open();
  if (result != ArchiveResult::Read) return result;
  struct archive_entry* entry = nullptr;
  bool first = true;
  while ((result = reading.Next(entry)) == ArchiveResult::Read) {
    if (first) format(reading.FormatName());
    first = false;
    found(MemberOf(entry));
  }
  if (result != ArchiveResult::NoDescription) return result;
  if (first) format(reading.FormatName());
  return ArchiveResult::Read;
}

// The child's records: a kind byte, a 32-bit length, the bytes.
enum class Record : char { Format = 'F', Member = 'M', Description = 'D', Result = 'R' };

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
bool Take(std::string_view& in, T& value) {
  if (in.size() < sizeof value) return false;
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
  return true;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) _exit(1);  // the program stopped listening
    done += static_cast<std::size_t>(count);
  }
}

void SendRecord(int fd, Record kind, std::string_view payload) {
  std::string record(1, static_cast<char>(kind));
  Put(record, static_cast<uint32_t>(payload.size()));
  record.append(payload);
  WriteAll(fd, record);
}

std::string EncodedMember(const ArchiveMember& member) {
  std::string payload;
  Put(payload, member.size);
  Put(payload, member.dosTime);
  Put(payload, static_cast<uint8_t>(member.directory));
  payload += member.name;
  return payload;
}

bool DecodeMember(std::string_view payload, ArchiveMember& member) {
  uint8_t directory = 0;
  if (!Take(payload, member.size) || !Take(payload, member.dosTime) ||
      !Take(payload, directory) || payload.size() > kNameBytes) {
    return false;
  }
  member.directory = directory != 0;
  member.name = std::string(payload);
  return true;
}

// What the program has of the child's records when it has ended.
struct ChildAnswer {
  bool ended = false;  // the Result record came
  ArchiveResult result = ArchiveResult::OverBound;
  std::string description;
  ArchiveContents contents;
};

// Takes the whole records at the front of `pending` into the answer; false
// when one is malformed.
bool TakeRecords(std::string& pending, ChildAnswer& answer) {
  std::string_view in = pending;
  while (in.size() >= 5) {
    uint32_t length = 0;
    std::string_view header = in.substr(1);
    Take(header, length);
    if (in.size() < 5 + static_cast<std::size_t>(length)) break;
    const std::string_view payload = in.substr(5, length);
    switch (static_cast<Record>(in[0])) {
      case Record::Format: answer.contents.format = std::string(payload); break;
      case Record::Description: answer.description = std::string(payload); break;
      case Record::Member: {
        ArchiveMember member;
        if (!DecodeMember(payload, member) ||
            answer.contents.members.size() >= static_cast<std::size_t>(kArchiveEntriesRead)) {
          return false;
        }
        answer.contents.members.push_back(std::move(member));
        break;
      }
      case Record::Result:
        if (payload.size() != 1 || static_cast<uint8_t>(payload[0]) > static_cast<uint8_t>(ArchiveResult::NotOpened)) {
          return false;
        }
        answer.result = static_cast<ArchiveResult>(payload[0]);
        answer.ended = true;
        break;
      default: return false;
    }
    in.remove_prefix(5 + length);
  }
  pending.erase(0, pending.size() - in.size());
  return true;
}

int64_t MonotonicMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads the child's records until it closes the pipe, the deadline passes or
// it sends more than the program takes; false when the child is to be
// stopped (it is still running, or it sent something malformed).
bool ReadChild(int fd, ChildAnswer& answer) {
  const int64_t deadline = MonotonicMilliseconds() + kChildWaitMilliseconds;
  std::string pending;
  std::size_t total = 0;
  char buffer[kReadBlock];
  for (;;) {
    const int64_t left = deadline - MonotonicMilliseconds();
    if (left <= 0) return false;
    struct pollfd wait {fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count == 0;
    total += static_cast<std::size_t>(count);
    if (total > kChildOutputBytes) return false;
    pending.append(buffer, static_cast<std::size_t>(count));
    if (!TakeRecords(pending, answer)) return false;
  }
}

// The child's bound on data memory: what the program has now and
// kChildMemory more.
rlim_t ChildDataLimit() {
  int64_t used = -1;
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[4096];
    const ssize_t count = read(fd, text, sizeof text - 1);
    close(fd);
    if (count > 0) used = KilobyteField(std::string_view(text, static_cast<std::size_t>(count)), "VmData");
  }
  return used < 0 ? RLIM_INFINITY : static_cast<rlim_t>(used + kChildMemory);
}

// In the child: the limits, the walk, the records, the end.
[[noreturn]] void RunChild(int archiveFd, int out, rlim_t dataLimit, bool listing) {
  for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) std::signal(sig, SIG_DFL);
  const struct rlimit cpu {kChildCpuSeconds, kChildCpuSeconds};
  setrlimit(RLIMIT_CPU, &cpu);
  if (dataLimit != RLIM_INFINITY) {
    const struct rlimit data {dataLimit, dataLimit};
    setrlimit(RLIMIT_DATA, &data);
  }
  const struct rlimit noCore {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  Source source;
  source.fd = archiveFd;
  ArchiveResult result;
  if (listing) {
    result = ListWalk(
        source, [out](const std::string& format) { SendRecord(out, Record::Format, format); },
        [out](const ArchiveMember& member) { SendRecord(out, Record::Member, EncodedMember(member)); });
  } else {
    std::string bytes;
    result = DescriptionWalk(source, bytes);
    if (result == ArchiveResult::Read) SendRecord(out, Record::Description, bytes);
  }
  SendRecord(out, Record::Result, std::string(1, static_cast<char>(result)));
  _exit(0);
}

// Opens the archive and reads it in a child; the answer, or OverBound when
// the child had to be stopped or was stopped by its limits, Unreadable when
// it failed in another way.
ArchiveResult ReadInChild(const std::string& dosPath, bool listing, Reach reach, ChildAnswer& answer) {
  int archiveFd = -1;
  const int error = detail::OpenExisting(dosPath, O_RDONLY, archiveFd, nullptr, true, nullptr, reach);
  if (error != kOk) {
    SetIoResult(error);
    return ArchiveResult::NotOpened;
  }
  SetIoResult(kOk);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    close(archiveFd);
    return ArchiveResult::OverBound;
  }
  const rlim_t dataLimit = ChildDataLimit();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    RunChild(archiveFd, pipeFds[1], dataLimit, listing);
  }
  close(pipeFds[1]);
  close(archiveFd);
  if (child < 0) {
    close(pipeFds[0]);
    return ArchiveResult::OverBound;
  }
  const bool finished = ReadChild(pipeFds[0], answer);
  close(pipeFds[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (finished && answer.ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) return answer.result;
  // Stopped by a bound (its processor time, the deadline, its memory, which
  // ends in a failed allocation), or it crashed on the archive.
  const bool bounded = !finished || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU ||
                                                            WTERMSIG(status) == SIGKILL));
  return bounded ? ArchiveResult::OverBound : ArchiveResult::Unreadable;
}

}  // namespace

ArchiveResult ReadArchiveDescription(const std::string& dosPath, std::string& bytes, Reach reach) {
  bytes.clear();
  ChildAnswer answer;
  const ArchiveResult result = ReadInChild(dosPath, false, reach, answer);
  if (result == ArchiveResult::Read) bytes = std::move(answer.description);
  return result;
}

ArchiveResult ListArchive(const std::string& dosPath, ArchiveContents& contents, Reach reach) {
  contents = ArchiveContents{};
  ChildAnswer answer;
  const ArchiveResult result = ReadInChild(dosPath, true, reach, answer);
  if (result == ArchiveResult::Read || result == ArchiveResult::OverBound || result == ArchiveResult::Unreadable) {
    contents = std::move(answer.contents);
  }
  return result;
}

ArchiveResult ArchiveDescriptionOfBytes(std::string_view archive, std::string& bytes) {
  Source source;
  source.memory = archive;
  return DescriptionWalk(source, bytes);
}

ArchiveResult ArchiveContentsOfBytes(std::string_view archive, ArchiveContents& contents) {
  contents = ArchiveContents{};
  Source source;
  source.memory = archive;
  const ArchiveResult result = ListWalk(
      source, [&contents](const std::string& format) { contents.format = format; },
      [&contents](const ArchiveMember& member) { contents.members.push_back(member); });
  if (result != ArchiveResult::Read && result != ArchiveResult::OverBound && result != ArchiveResult::Unreadable) {
    contents = ArchiveContents{};
  }
  return result;
}

}  // namespace kvl::dos
