// Archives made for tests with libarchive's writer: ZIP, 7z, tar.gz and an
// encrypted ZIP, from names and bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvl::test {

struct ArchivedFile {
  ArchivedFile(std::string path, std::string content, int64_t modified = 946684800, std::string target = "")
      : name(std::move(path)), bytes(std::move(content)), mtime(modified), linkTarget(std::move(target)) {}
  std::string name;    // "/" separated; a name ending in "/" is a directory
  std::string bytes;
  int64_t mtime;       // host time; the default is 2000-01-01 00:00 UTC
  std::string linkTarget;  // not empty: a symbolic link to it
};

enum class ArchiveKind { Zip, SevenZip, TarGz, EncryptedZip };

// The archive's bytes; aborts the test program when the writer fails.
std::string MakeArchive(ArchiveKind kind, const std::vector<ArchivedFile>& files);

// A tar.gz whose first entry is `zeros` zero bytes (compressed about a
// thousand to one), followed by `files`.
std::string MakeTarGzBomb(int64_t zeros, const std::vector<ArchivedFile>& files);

}  // namespace kvl::test
