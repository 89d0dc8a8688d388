// Temporary BBS trees for tests.
#include "support/temp_bbs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <utime.h>

#include "platform/dos_time.h"
#include "platform/drives.h"

namespace kvl::test {
namespace fs = std::filesystem;

namespace {

std::string MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "kvltestXXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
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
  // Leave the tree writable so that it can be removed whatever a test did.
  for (const std::string& dir : {root_, rootD_}) {
    if (dir.empty()) continue;
    for (auto it = fs::recursive_directory_iterator(dir, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir, ignored);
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
