// The read-once I/O result and the host error mapping.
#include "platform/io_result.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kvl::dos {
namespace {

// Covers the stored result, which goes back to kOk once taken, and the translation of host errno
// values into DOS codes.
TEST(IoResultTest, ReadOnce) {
  SetIoResult(kPathNotFound);
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_EQ(TakeIoResult(), kOk);
}

TEST(IoResultTest, ErrnoMapping) {
  struct Case {
    int hostErrno;
    // Decides the code for EIO, 100 when reading and 101 when writing; the other errno values are
    // tried with one setting each.
    bool writing;
    int dos;
  } cases[] = {
      {ENOENT, false, 2},  {ENOTDIR, false, 3}, {EMFILE, false, 4}, {ENFILE, false, 4},
      {EACCES, false, 5},  {EPERM, false, 5},   {EROFS, true, 5},   {EEXIST, false, 5},
      {EXDEV, false, 17},  {ENOSPC, true, 101}, {EDQUOT, true, 101}, {EIO, false, 100},
      {EIO, true, 101},    {0, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.hostErrno, c.writing), c.dos) << c.hostErrno;
}

}  // namespace
}  // namespace kvl::dos
