// Counting the names the directory search passes over.
#include "platform/unseen_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "platform/dir_search.h"
#include "platform/drives.h"

namespace kvl::dos {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The regular files of a host directory but the hidden ones, in byte order.
std::vector<std::string> RegularFiles(const std::string& hostDir) {
  std::vector<std::string> names;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return names;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat info {};
    if (fstatat(dirfd(dir), item->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void Keep(std::vector<std::string>& first, std::size_t examples, const std::string& text) {
  if (first.size() < examples) first.push_back(text);
}

}  // namespace

UnseenNames FindUnseenNames(const std::string& dosDir, std::size_t examples, NameRule rule) {
  UnseenNames unseen;
  std::string hostDir;
  if (ToHostPath(dosDir, hostDir, /*upperCaseNew=*/false) != 0 || hostDir.empty()) return unseen;
  // The search shows, of names equal but for case, the smallest in byte
  // order: the first one met here.
  std::map<std::string, std::string> shown;
  for (const std::string& name : RegularFiles(hostDir)) {
    if (!IsDosName(name) && (rule != NameRule::Long || !IsLongName(name))) {
      ++unseen.withoutDosForm;
      Keep(unseen.withoutDosFormFirst, examples, name);
      continue;
    }
    const auto [it, isNew] = shown.emplace(Upper(name), name);
    if (isNew) continue;
    ++unseen.caseTwins;
    Keep(unseen.caseTwinsFirst, examples, name + " beside " + it->second);
  }
  return unseen;
}

}  // namespace kvl::dos
