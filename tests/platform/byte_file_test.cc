// Byte files and files of fixed-size records.
#include "platform/byte_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/drives.h"
#include "platform/dos_time.h"
#include "platform/file_ops.h"
#include "platform/fault_injection.h"
#include "platform/io_result.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;

// Records are addressed by number: record n starts at byte 4 * n of these 14, so record 1 is bytes
// 4 to 7. Reading record 0 after record 1 shows that each read positions the file itself.
TEST(ByteFileTest, RecordsAndShortRecord) {
  TempBbs bbs;
  bbs.WriteFile("fido.sys", "AAAABBBBCCCCDD");
  ByteFile file;
  ASSERT_TRUE(file.OpenRead("FIDO.SYS"));
  char record[4];
  ASSERT_TRUE(file.ReadRecord(4, 1, record));
  EXPECT_EQ(std::string(record, 4), "BBBB");
  ASSERT_TRUE(file.ReadRecord(4, 0, record));
  EXPECT_EQ(std::string(record, 4), "AAAA");
  EXPECT_FALSE(file.ReadRecord(4, 3, record));  // only 2 bytes left
  EXPECT_EQ(TakeIoResult(), kDiskRead);
  // Record 9 would start at byte 36, past the end; that gives the same code as a record cut short.
  EXPECT_FALSE(file.ReadRecord(4, 9, record));
  EXPECT_EQ(TakeIoResult(), kDiskRead);
  EXPECT_TRUE(file.Close());
}

TEST(ByteFileTest, BlocksGiveTheCountRead) {
  TempBbs bbs;
  bbs.WriteFile("DATA.BIN", "0123456789");
  ByteFile file;
  ASSERT_TRUE(file.OpenRead("data.bin"));
  char buffer[8];
  EXPECT_EQ(file.Read(buffer, 8), 8);
  // Ten bytes come as 8, then 2, then 0. A short count is no error to Read, so the result below is
  // still kOk.
  EXPECT_EQ(file.Read(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(file.Read(buffer, 8), 0);
  EXPECT_EQ(TakeIoResult(), kOk);
  ASSERT_TRUE(file.Seek(3));
  EXPECT_TRUE(file.ReadExact(buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "3456");
  // The seek to 3 and the 4 bytes read leave the position at 7, with 3 bytes to go. ReadExact
  // fails where Read would return the shorter count.
  EXPECT_FALSE(file.ReadExact(buffer, 8));
  EXPECT_EQ(TakeIoResult(), kDiskRead);
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_EQ(TakeIoResult(), kNotOpenForOutput);
}

TEST(ByteFileTest, CopyWithDate) {
  TempBbs bbs;
  ByteFile out;
  ASSERT_TRUE(out.Create("copy.zip"));
  EXPECT_TRUE(out.Write("PK\x03\x04", 4));
  char buffer[4];
  // -1 sets a refused read apart from 0, the count Read gives at the end of a file.
  EXPECT_EQ(out.Read(buffer, 4), -1);
  EXPECT_EQ(TakeIoResult(), kNotOpenForInput);
  // The second is even, so packing into two-second steps loses nothing and the stamp can be
  // compared exactly after the close.
  uint32_t stamp = PackDosTime({2001, 2, 3, 4, 5, 6});
  EXPECT_TRUE(out.SetTime(stamp));
  EXPECT_TRUE(out.Close(true));
  EXPECT_EQ(bbs.ReadFile("COPY.ZIP"), "PK\x03\x04");
  uint32_t read = 0;
  ASSERT_TRUE(GetFileTime("COPY.ZIP", read));
  EXPECT_EQ(read, stamp);
  EXPECT_FALSE(out.Close());
  EXPECT_EQ(TakeIoResult(), kFileNotOpen);
}

TEST(ByteFileTest, OpenErrors) {
  TempBbs bbs;
  bbs.WriteFile("RO.BIN", "x");
  ASSERT_EQ(chmod(bbs.Host("RO.BIN").c_str(), 0444), 0);
  ByteFile file;
  EXPECT_FALSE(file.OpenRead("NOPE.BIN"));
  EXPECT_EQ(TakeIoResult(), kFileNotFound);
  EXPECT_FALSE(file.Create("NODIR\\NEW.BIN"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  // The name must be matched to RO.BIN ignoring case; a new ro.bin beside it would make Create
  // succeed.
  EXPECT_FALSE(file.Create("ro.bin"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
  EXPECT_TRUE(file.OpenRead("ro.bin"));  // reading a read-only file is fine
}

TEST(ByteFileTest, DiskFullGives101) {
  TempBbs bbs;
  // The fault is tied to writes, so Create below still succeeds and only Write meets ENOSPC.
  InjectFault({FaultOp::Write, 1, ENOSPC});
  ByteFile file;
  ASSERT_TRUE(file.Create("FULL.BIN"));
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_EQ(TakeIoResult(), kDiskWrite);
  // The fault is set through a free function and belongs to no object here, so it has to be
  // cleared by hand before other tests write.
  ClearFault();
}

}  // namespace
}  // namespace kvl::dos
