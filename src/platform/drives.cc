// The drive map: KVLDRIVES read into the drive table, the start directory
// placed on the drive that holds it, and host paths expressed as DOS paths.
#include "platform/drives.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/drive_map.h"
#include "platform/held_directories.h"
#include "platform/host_path.h"

namespace kvl::dos {

namespace detail {

namespace {
// Slot 0 is A and slot 25 is Z. The pointers DriveOf hands out point into this array, so mapping a
// letter again changes what an earlier pointer shows.
std::array<Drive, 26> drives;
char currentDrive = 'C';
}  // namespace

Drive* DriveOf(char letter) {
  unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
  if (c < 'A' || c > 'Z') return nullptr;
  Drive& drive = drives[c - 'A'];
  return drive.mapped ? &drive : nullptr;
}

char CurrentDriveLetter() { return currentDrive; }
// The letter is stored without asking whether it is mapped; that is up to the caller.
void SetCurrentDriveLetter(char letter) {
  currentDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

// The current drive's letter stays as it was, so InitDrives sets it on every way out.
void ClearDrives() {
  for (Drive& drive : drives) drive = Drive{};
}

// The letter must be A to Z in either case, since it becomes an index unchecked; ParseDriveMap
// tests it first. Mapping a letter twice keeps the later directory and empties the current
// directory.
void MapDrive(char letter, const std::string& hostDir) {
  Drive& drive = drives[std::toupper(static_cast<unsigned char>(letter)) - 'A'];
  drive = Drive{};
  drive.mapped = true;
  drive.root = hostDir;
  char resolved[PATH_MAX];
  // When realpath fails, as for a missing directory, the drive stays mapped and canonical stays
  // "", which PrefixLength never matches.
  if (realpath(hostDir.c_str(), resolved) != nullptr) drive.canonical = resolved;
}

}  // namespace detail

namespace {

using detail::Drive;
using detail::DriveOf;

std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// "/srv//bbs/" -> "/srv/bbs"; the root stays "/".
std::string NormalHostDir(const std::string& dir) {
  // Works on the text alone, so symbolic links stay unresolved: "/srv/x/../bbs/" becomes
  // "/srv/bbs/", and the loop below takes off the last slash.
  std::string normal = std::filesystem::path(dir).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// Length of root when it is a whole-component prefix of path, else -1.
long PrefixLength(const std::string& root, const std::string& path) {
  // An unknown canonical path is empty and would otherwise pass the tests below as a prefix of
  // every absolute path.
  if (root.empty()) return -1;
  // The general test would fail here, as the character after "/" is seldom another slash. Length 0
  // lets any longer root win.
  if (root == "/") return 0;
  if (path.compare(0, root.size(), root) != 0) return -1;
  // Keeps "/srv/bbs" from claiming "/srv/bbs2".
  if (path.size() != root.size() && path[root.size()] != '/') return -1;
  return static_cast<long>(root.size());
}

// Empty pieces are dropped, so "/files/uploads" gives files and uploads, and "" gives no parts,
// which stands for the drive's root.
std::vector<std::string> SplitHost(const std::string& rest) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

struct DrivePlace {
  char letter = 0;
  std::vector<std::string> parts;
};

// The drive whose host directory is the longest prefix of hostPath.
DrivePlace PlaceOnDrive(const std::string& hostPath) {
  DrivePlace best;
  // Below the 0 that a root of "/" scores, so even that match counts.
  long bestLength = -1;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const Drive* drive = DriveOf(letter);
    if (drive == nullptr) continue;
    // getcwd reports a path with links resolved, while the map may name a link; trying both
    // spellings finds the drive either way.
    for (const std::string* root : {&drive->root, &drive->canonical}) {
      long length = PrefixLength(*root, hostPath);
      // With C=/srv and D=/srv/bbs, "/srv/bbs/files" scores 4, then 8: D wins with the part files.
      // On a tie the earlier letter stays.
      if (length > bestLength) {
        bestLength = length;
        best.letter = letter;
        best.parts = SplitHost(hostPath.substr(static_cast<std::size_t>(length)));
      }
    }
  }
  return best;
}

// Pairs are mapped as they are read, so those before a malformed one remain mapped when this
// returns false.
bool ParseDriveMap(const std::string& text, std::string* message) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = Trim(text.substr(start, end - start));
    start = end + 1;
    if (pair.empty()) continue;
    std::size_t equals = pair.find('=');
    // Without "=" the directory is left empty, and the test below rejects the pair.
    std::string letter = equals == std::string::npos ? pair : Trim(pair.substr(0, equals));
    std::string dir = equals == std::string::npos ? "" : Trim(pair.substr(equals + 1));
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) || dir.empty() ||
        dir[0] != '/') {
      if (message != nullptr) {
        *message = "KVLDRIVES: \"" + pair + "\" is not a drive letter, \"=\" and an absolute host directory";
      }
      return false;
    }
    detail::MapDrive(letter[0], NormalHostDir(dir));
  }
  return true;
}

}  // namespace

bool InitDrives(const char* driveMap, std::string* message) {
  std::string text = driveMap != nullptr ? driveMap : "";
  // Only a null map consults the environment; an empty text maps nothing, which leaves C on the
  // host root.
  if (driveMap == nullptr) {
    const char* fromEnvironment = std::getenv("KVLDRIVES");
    if (fromEnvironment != nullptr) text = fromEnvironment;
  }
  detail::ClearDrives();
  // Directories held on the drives as they were go with them.
  ReleaseHeldDirectories();
  if (!ParseDriveMap(text, message)) {
    detail::MapDrive('C', "/");
    detail::SetCurrentDriveLetter('C');
    return false;
  }
  // Has to come before the start directory is placed: with C on "/", every absolute path has a
  // drive.
  if (DriveOf('C') == nullptr) detail::MapDrive('C', "/");

  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    if (message != nullptr) *message = "The current directory cannot be read.";
    detail::SetCurrentDriveLetter('C');
    return false;
  }
  DrivePlace start = PlaceOnDrive(buffer);
  if (start.letter == 0) {
    if (message != nullptr) {
      *message = std::string("The start directory ") + buffer + " lies outside every drive of KVLDRIVES (" + text +
                 ").";
    }
    detail::SetCurrentDriveLetter('C');
    return false;
  }
  // Only this drive starts below its root; the others keep the empty list MapDrive gave them.
  DriveOf(start.letter)->current = start.parts;
  detail::SetCurrentDriveLetter(start.letter);
  return true;
}

bool DriveExists(char letter) { return DriveOf(letter) != nullptr; }

char CurrentDrive() { return detail::CurrentDriveLetter(); }

std::string DosPathOfHost(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return "";
  // Prefixes are compared as text, so doubled slashes and ".." must go first.
  DrivePlace place = PlaceOnDrive(NormalHostDir(hostPath));
  if (place.letter == 0) return "";
  return detail::FormatDosPath(place.letter, place.parts);
}

}  // namespace kvl::dos
