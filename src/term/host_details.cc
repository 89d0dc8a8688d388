// Host paths and the system's error text added to message lines.
#include "term/host_details.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/drives.h"
#include "platform/io_result.h"

namespace kvl {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The DOS paths of a line: a drive letter, ":" and "\" up to the next blank.
std::vector<std::string> DosPathsIn(const std::string& line) {
  std::vector<std::string> paths;
  for (std::size_t at = 0; at + 2 < line.size(); ++at) {
    const bool starts = IsLetter(line[at]) && line[at + 1] == ':' && line[at + 2] == '\\' &&
                        (at == 0 || line[at - 1] == ' ');
    if (!starts) continue;
    const std::size_t end = line.find(' ', at);
    paths.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? line.size() : end;
  }
  return paths;
}

}  // namespace

std::string WithHostDetails(const std::string& line) {
  int hostError = dos::TakeHostErrno();
  std::string details;
  for (const std::string& dosPath : DosPathsIn(line)) {
    std::string host;
    const int error = dos::ToHostPath(dosPath, host, /*upperCaseNew=*/false);
    if ((error != dos::kOk && error != dos::kPathNotFound) || host.empty()) continue;
    details += (details.empty() ? "" : "; ") + host;
    // The lookup found a directory on the way missing: what the system
    // says of such a path.
    if (error == dos::kPathNotFound && hostError == 0) hostError = ENOENT;
  }
  if (details.empty()) return line;
  if (hostError != 0) details += std::string(": ") + std::strerror(hostError);
  return line + " (" + details + ")";
}

}  // namespace kvl
