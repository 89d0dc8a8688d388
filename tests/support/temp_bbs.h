// A temporary BBS tree for one test: a fresh host directory that KVLDRIVES
// maps to drive C (and optionally a second directory as drive D), made the
// current directory; removed again when the test ends.
#pragma once

#include <cstdint>
#include <string>

namespace kvl::test {

class TempBbs {
 public:
  // withDriveD: also map a second fresh directory as drive D.
  explicit TempBbs(bool withDriveD = false);
  ~TempBbs();
  TempBbs(const TempBbs&) = delete;
  TempBbs& operator=(const TempBbs&) = delete;

  // Host directory of drive C (and D).
  const std::string& Root() const { return root_; }
  const std::string& RootD() const { return rootD_; }
  // The KVLDRIVES text that maps the tree ("C=/tmp/x" or "C=/tmp/x;D=/tmp/y").
  std::string DriveMap() const;
  // Host path of a path relative to the root ("FILES/UPLOADS").
  std::string Host(const std::string& relative) const;

  // Helpers that build the tree (relative paths, "/" separated).
  void MakeDir(const std::string& relative) const;
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  // A file of `size` bytes with a given modification time (packed DOS form,
  // local time).
  void WriteFileDated(const std::string& relative, std::size_t size, uint32_t dosTime) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string root_;
  std::string rootD_;
  std::string oldCwd_;
};

}  // namespace kvl::test
