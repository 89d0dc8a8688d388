// Dropping to an ordinary user in a child process.
#include "support/ordinary_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace kvl::test {

int AsOrdinaryUser(const std::string& hostDir, const std::function<int()>& body, std::string* why) {
  if (geteuid() == 0) {
    // A name that cannot be given away stays root's: the case then fails on
    // it, which shows.
    int notGiven = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(hostDir, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      notGiven += lchown(it->path().c_str(), kOrdinaryId, kOrdinaryId) != 0;
    }
    notGiven += lchown(hostDir.c_str(), kOrdinaryId, kOrdinaryId) != 0;
    if (notGiven > 0 && why != nullptr) *why = std::to_string(notGiven) + " names could not be given away";
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    if (why != nullptr) *why = "no process";
    return -1;
  }
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kOrdinaryId) != 0 || setuid(kOrdinaryId) != 0)) {
      _exit(254);
    }
    std::fflush(nullptr);
    _exit(body() & 0xFF);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 254) {
    if (why != nullptr) *why = "the rights could not be dropped";
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace kvl::test
