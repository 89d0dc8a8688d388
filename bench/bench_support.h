// What the benchmarks share: timing of paired runs (KARVEL's operation and
// its floor, one after the other, so that both meet the same state of a
// shared machine), the printed rows, and the trees they work on. A floor is
// written here with the system calls a minimal C program would make for the
// same result; it is never an outside tool.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kvl::bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double TimeMs(const std::function<void()>& body) {
  const auto start = Clock::now();
  body();
  return Milliseconds(start, Clock::now());
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One row: the medians of KARVEL's and the floor's times, and the median of
// the ratios of the pairs.
struct Paired {
  double karvel = 0;
  double floor = 0;
  double ratio = 0;
};

// Runs `repetitions` pairs. prepare (untimed) runs before each timed body.
inline Paired RunPairs(int repetitions, const std::function<void()>& prepare, const std::function<void()>& karvel,
                       const std::function<void()>& floor) {
  std::vector<double> k, f, r;
  for (int i = 0; i < repetitions; ++i) {
    // The order alternates, so that neither side always finds the caches
    // the other one warmed.
    double kt = 0, ft = 0;
    if (i % 2 == 0) {
      prepare();
      kt = TimeMs(karvel);
      prepare();
      ft = TimeMs(floor);
    } else {
      prepare();
      ft = TimeMs(floor);
      prepare();
      kt = TimeMs(karvel);
    }
    k.push_back(kt);
    f.push_back(ft);
    r.push_back(kt / ft);
  }
  return Paired{Median(k), Median(f), Median(r)};
}

inline void PrintHeader(const char* what) {
  std::printf("%-34s | %10s %10s | %7s\n", what, "KARVEL ms", "floor ms", "ratio");
}

inline void PrintRow(const std::string& label, const Paired& p) {
  std::printf("%-34s | %10.2f %10.2f | %6.2fx\n", label.c_str(), p.karvel, p.floor, p.ratio);
  std::fflush(stdout);
}

inline void Die(const char* what) {
  std::fprintf(stderr, "bench: %s\n", what);
  std::abort();
}

// ---------------------------------------------------------------- trees

inline std::string FileName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%07d.ZIP", i);
  return name;
}

// How the files of a tree are named: as a DOS tree names them, or as a
// Linux tree does (lower case, no 8.3 form: 29 bytes, several points; seen
// under LONG NAMES only).
enum class TreeNames { Dos, Long };

inline std::string LongFileName(int i) {
  char name[40];
  std::snprintf(name, sizeof name, "upload-%07d.release.tar.gz", i);
  return name;
}

inline std::string FileName(int i, TreeNames names) { return names == TreeNames::Long ? LongFileName(i) : FileName(i); }

inline void WriteWhole(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Die("cannot create a file of the tree");
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) Die("cannot write a file of the tree");
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

inline std::string ReadWhole(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char block[65536];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

// An area of `files` empty files with the dates of ten years of uploads
// (about one every three hours), and a FILES.BBS of `lines` lines: the
// first name the files in the reverse of directory order, the rest name
// files that are missing. Names are the upper-case names of a DOS tree, or
// the long lower-case names of a Linux tree (TreeNames::Long). The
// files are made in an order unrelated to their names, as uploads come: a
// tree made in name order would give stats in name order an advantage (the
// inodes lie in that order) that no real area has.
inline void MakeArea(const std::string& hostDir, int files, int lines, int first = 0,
                     TreeNames names = TreeNames::Dos) {
  mkdir(hostDir.c_str(), 0777);
  const time_t base = 1420070400;  // 2015-01-01
  std::vector<int> order(static_cast<std::size_t>(files));
  for (int i = 0; i < files; ++i) order[static_cast<std::size_t>(i)] = i;
  uint64_t seed = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(files);
  for (int i = files - 1; i > 0; --i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>((seed >> 33) % (i + 1))]);
  }
  for (int i : order) {
    const std::string path = hostDir + "/" + FileName(first + i, names);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Die("cannot create a file of an area");
    const struct timespec times[2] = {{base + (first + i) * 9973L, 0}, {base + (first + i) * 9973L, 0}};
    futimens(fd, times);
    close(fd);
  }
  std::string catalogue;
  for (int n = 0; n < lines; ++n) {
    const int file = n < files ? first + files - 1 - n : first + files + n;
    catalogue += FileName(file, names) + "  Description of file number " + std::to_string(file) + ", some text\r\n";
  }
  WriteWhole(hostDir + "/FILES.BBS", catalogue);
}

// ---------------------------------------------------------------- floors

// What a load cannot avoid: every entry of the directory read and stated.
// The names are read first and stated after, in directory order: on ext4
// that is faster than a stat after each readdir (the two take turns on the
// directory's blocks), so it is the floor.
inline long ScanFloor(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) Die("floor: cannot open a directory");
  static std::vector<char> names;
  names.clear();
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0))) {
      continue;
    }
    names.insert(names.end(), entry->d_name, entry->d_name + std::strlen(entry->d_name) + 1);
  }
  long total = 0;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    struct stat info;
    if (fstatat(dirfd(dir), names.data() + at, &info, 0) == 0) total += static_cast<long>(info.st_size) + 1;
  }
  closedir(dir);
  return total;
}

// A file read in 64 KiB blocks.
inline long ReadFloor(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("floor: cannot open a file");
  static char block[65536];
  long total = 0;
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) total += n;
  close(fd);
  return total;
}

// A new file holding bytes, written in 64 KiB blocks; durable: fsync'ed.
inline void WriteFloor(const std::string& path, const std::string& bytes, bool durable) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Die("floor: cannot create a file");
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t chunk = std::min<std::size_t>(65536, bytes.size() - done);
    const ssize_t n = write(fd, bytes.data() + done, chunk);
    if (n <= 0) Die("floor: cannot write");
    done += static_cast<std::size_t>(n);
  }
  if (durable && fsync(fd) != 0) Die("floor: cannot fsync");
  close(fd);
}

inline void SyncDirectoryFloor(const std::string& hostDir) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Die("floor: cannot open a directory");
  fsync(fd);
  close(fd);
}

// ---------------------------------------------------------------- processes

// The resident size of a process now, in KiB (0 when it cannot be read).
inline long ResidentKiBOf(pid_t pid) {
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
  }
  std::fclose(status);
  return kib;
}

// Starts KARVEL as a door in dir (keys on a pipe, the screen on a pipe) with
// one argument, waits for the area menu's prompt on its output and ends it.
// Returns its resident size at the prompt, in KiB.
inline long StartToPrompt(const std::string& dir, const std::string& argument, const std::string& driveMap) {
  constexpr const char* kPrompt = "<Q>uit  ";
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) Die("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("KVLDRIVES", driveMap.c_str(), 1);
    setenv("TERM", "ansi", 1);
    const char* argv[] = {KARVEL_BINARY, argument.c_str(), nullptr};
    execv(KARVEL_BINARY, const_cast<char**>(argv));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  std::string seen;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) Die("KARVEL ended before its menu");
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find(kPrompt) != std::string::npos) break;
  }
  const long resident = ResidentKiBOf(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(in[1]);
  close(out[0]);
  return resident;
}

}  // namespace kvl::bench
