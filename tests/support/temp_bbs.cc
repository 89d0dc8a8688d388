// Temporary BBS trees for tests.
#include "support/temp_bbs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include "platform/dos_time.h"
#include "platform/drives.h"

namespace kvl::test {
namespace fs = std::filesystem;

namespace {

// Removes a tree whatever a test did to its permissions.
void RemoveTree(const std::string& dir) {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(dir, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(dir, ignored);
}

// The trees that are still in use, with the process that made them. A test
// that ends its process with exit() (a death test's child, which made its
// own tree) never runs the destructor: the trees go at exit instead. A child
// forked with the parent's tree leaves it alone, as it is not its own.
struct LiveTree {
  pid_t owner;
  std::string dir;
};

std::vector<LiveTree>& LiveTrees() {
  static std::vector<LiveTree>* trees = new std::vector<LiveTree>;
  return *trees;
}

void RemoveOwnTreesAtExit() {
  for (const LiveTree& tree : LiveTrees()) {
    if (tree.owner == getpid()) RemoveTree(tree.dir);
  }
}

std::string MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "kvltestXXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  static const bool hooked = std::atexit(RemoveOwnTreesAtExit) == 0;
  (void)hooked;
  LiveTrees().push_back({getpid(), pattern});
  return pattern;
}

void ForgetTree(const std::string& dir) {
  std::vector<LiveTree>& trees = LiveTrees();
  for (auto it = trees.begin(); it != trees.end(); ++it) {
    if (it->dir == dir) {
      trees.erase(it);
      return;
    }
  }
}

}  // namespace

TempBbs::TempBbs(bool withDriveD) {
  oldCwd_ = fs::current_path().string();
  root_ = MakeTempDir();
  if (withDriveD) rootD_ = MakeTempDir();
  setenv("KVLDRIVES", DriveMap().c_str(), 1);
  fs::current_path(root_);
  std::string message;
  if (!dos::InitDrives(nullptr, &message)) std::abort();
}

TempBbs::~TempBbs() {
  std::error_code ignored;
  fs::current_path(oldCwd_, ignored);
  for (const std::string& dir : {root_, rootD_}) {
    if (dir.empty()) continue;
    RemoveTree(dir);
    ForgetTree(dir);
  }
  unsetenv("KVLDRIVES");
}

std::string TempBbs::DriveMap() const {
  std::string map = "C=" + root_;
  if (!rootD_.empty()) map += ";D=" + rootD_;
  return map;
}

std::string TempBbs::Host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void TempBbs::MakeDir(const std::string& relative) const { fs::create_directories(Host(relative)); }

void TempBbs::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::path path = Host(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void TempBbs::WriteFileDated(const std::string& relative, std::size_t size, uint32_t dosTime) const {
  WriteFile(relative, std::string(size, 'x'));
  struct utimbuf times;
  times.actime = times.modtime = dos::HostTimeFromDos(dosTime);
  utime(Host(relative).c_str(), &times);
}

std::string TempBbs::ReadFile(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempBbs::Exists(const std::string& relative) const { return fs::exists(Host(relative)); }

}  // namespace kvl::test
