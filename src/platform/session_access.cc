// The set-up check's trial of an area directory: its catalogues opened for
// reading, a hidden test file made, renamed and removed below the directory
// held open, and the sticky-directory rule for replacing another user's
// catalogue.
#include "platform/session_access.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/drives.h"

namespace kvl::dos {
namespace {

// Tries for a free test name; another file of the same name only makes the
// next one be tried.
constexpr int kTestNameTries = 8;

std::string Reason(int error) { return std::strerror(error); }

// Closes a descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string HiddenTestName(std::mt19937_64& random) {
  return ".karvel-check-" + std::to_string(getpid()) + "-" + std::to_string(random() % 1000000000);
}

// Makes, renames and removes a test file below the directory.
std::string TryWrites(int dirFd) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < kTestNameTries; ++attempt) {
    const std::string name = HiddenTestName(random);
    // Not noted for a lookup scope: the test file is gone again before this
    // returns, so the directory's names end as they were.
    const int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);  // no note: gone again
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return "cannot create files in it: " + Reason(errno);
    close(fd);
    const std::string renamed = name + "-renamed";
    if (renameat2(dirFd, name.c_str(), dirFd, renamed.c_str(), RENAME_NOREPLACE) != 0) {  // no note: gone again
      const int error = errno;
      unlinkat(dirFd, name.c_str(), 0);  // no note: the test file
      if (error == EEXIST) continue;
      return "cannot rename files in it: " + Reason(error);
    }
    if (unlinkat(dirFd, renamed.c_str(), 0) != 0) {  // no note: the test file
      return "cannot remove files in it (" + renamed + " is left): " + Reason(errno);
    }
    return "";
  }
  return "cannot create files in it: every test name was taken";
}

// In a sticky directory (mode +t) that is not the user's, only the user's
// own files can be renamed or replaced.
std::string StickyProblem(int dirFd, const struct stat& dir, const std::string& name) {
  if ((dir.st_mode & S_ISVTX) == 0 || dir.st_uid == geteuid() || geteuid() == 0) return "";
  struct stat file {};
  if (fstatat(dirFd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || file.st_uid == geteuid()) return "";
  return "cannot replace " + name + ": the directory is sticky (+t) and " + name + " belongs to uid " +
         std::to_string(file.st_uid);
}

}  // namespace

std::string SessionAccessProblem(const std::string& dosDir, const std::vector<std::string>& catalogueNames) {
  std::string hostDir;
  if (ToHostPath(dosDir, hostDir, /*upperCaseNew=*/false) != 0 || hostDir.empty()) return "no host directory";
  const Descriptor dir(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return "cannot open the directory: " + Reason(errno);
  struct stat dirStat {};
  if (fstat(dir.get(), &dirStat) != 0) return "cannot examine the directory: " + Reason(errno);
  for (const std::string& catalogue : catalogueNames) {
    std::string host;
    if (ToHostPath(dosDir + "\\" + catalogue, host, /*upperCaseNew=*/false) != 0) continue;
    const std::string onDisk = host.substr(host.rfind('/') + 1);
    struct stat file {};
    if (fstatat(dir.get(), onDisk.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) continue;  // not there yet
    const Descriptor reading(openat(dir.get(), onDisk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (reading.get() < 0) return "cannot read " + onDisk + ": " + Reason(errno);
    if (std::string sticky = StickyProblem(dir.get(), dirStat, onDisk); !sticky.empty()) return sticky;
    // The old catalogue is kept as .BAK, over an older one.
    std::string backup;
    const std::string backupDos = dosDir + "\\" + catalogue.substr(0, catalogue.rfind('.')) + ".BAK";
    if (ToHostPath(backupDos, backup, /*upperCaseNew=*/false) == 0) {
      const std::string backupName = backup.substr(backup.rfind('/') + 1);
      if (std::string sticky = StickyProblem(dir.get(), dirStat, backupName); !sticky.empty()) return sticky;
    }
  }
  return TryWrites(dir.get());
}

std::string RunningUser() {
  const uid_t uid = geteuid();
  const struct passwd* entry = getpwuid(uid);
  return std::string(entry != nullptr ? entry->pw_name : "uid") + " (uid " + std::to_string(uid) + ")";
}

bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace kvl::dos
