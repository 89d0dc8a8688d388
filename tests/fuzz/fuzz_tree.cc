// The fuzz targets' tree and checks.
#include "fuzz/fuzz_tree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "records/settings.h"
#include "platform/dos_time.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::fuzz {
namespace fs = std::filesystem;

namespace {

// Limits that keep one input cheap: a fuzzer that makes a thousand-level
// tree learns nothing more than one that makes a few levels.
constexpr std::size_t kMaxComponents = 6;
constexpr std::size_t kMaxComponentLength = 40;

// The name of an archive part as a safe relative path; "" when nothing is
// left of it.
std::string SafeName(std::string_view name, bool& directory) {
  directory = !name.empty() && name.back() == '/';
  std::string safe;
  std::size_t components = 0;
  std::size_t start = 0;
  while (start <= name.size() && components < kMaxComponents) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string part;
    for (char c : name.substr(start, end - start)) {
      if (c != '\0' && c != '\n' && c != '\r') part += c;
    }
    part = part.substr(0, kMaxComponentLength);
    if (!part.empty() && part != "." && part != "..") {
      if (!safe.empty()) safe += '/';
      safe += part;
      ++components;
    }
    start = end + 1;
  }
  return safe;
}

}  // namespace

FuzzTree& FuzzTree::Get() {
  static FuzzTree* tree = new FuzzTree;
  return *tree;
}

FuzzTree::FuzzTree() {
  // The tree goes with the process: its destructor runs at exit.
  static test::TempBbs bbs;
  root_ = bbs.Root();
}

void FuzzTree::Reset() {
  std::error_code ignored;
  fs::current_path(root_, ignored);
  for (const fs::directory_entry& entry : fs::directory_iterator(root_, ignored)) {
    // A test of rights may have left a directory without them.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(entry.path(), ignored);
  }
  if (!dos::InitDrives(nullptr)) Check(false, "the fuzz tree is drive C");
  settings = Settings{};
  dos::TakeIoResult();
  SetCallerGoneState(false);
}

void FuzzTree::Write(const std::vector<ArchiveFile>& files) const {
  static const time_t fixedTime = dos::HostTimeFromDos(dos::PackDosTime({1996, 3, 4, 10, 20, 30}));
  for (const ArchiveFile& file : files) {
    bool directory = false;
    const std::string name = SafeName(file.name, directory);
    if (name.empty()) continue;
    const fs::path path = fs::path(root_) / name;
    std::error_code ignored;
    if (directory) {
      fs::create_directories(path, ignored);
      continue;
    }
    fs::create_directories(path.parent_path(), ignored);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << file.bytes;
    }
    struct utimbuf times;
    times.actime = times.modtime = fixedTime;
    utime(path.c_str(), &times);
  }
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace kvl::fuzz
