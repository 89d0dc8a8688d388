// Text files: line ends of every kind, Ctrl-Z, cut lines, CR LF writing and
// the results of failed reads and writes.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/io_result.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;

// Every line the reader gives, reading while Eof() is false, as a caller does.
std::vector<std::string> ReadAll(const std::string& path, std::size_t maxLength = 128) {
  TextReader reader;
  EXPECT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  std::string line;
  while (!reader.Eof()) {
    EXPECT_TRUE(reader.ReadLine(line, maxLength));
    lines.push_back(line);
  }
  EXPECT_FALSE(reader.ReadLine(line, maxLength));
  EXPECT_EQ(TakeIoResult(), kOk);
  EXPECT_TRUE(reader.Close());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextReaderTest, LineEnds) {
  TempBbs bbs;
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\n", {"A"}},
      {"A\r\n\r\n", {"A", ""}},
      {"A\nB\n", {"A", "B"}},                  // LF only
      {"A\rB\r", {"A", "B"}},                  // CR only
      {"A\r\nB\nC\rD", {"A", "B", "C", "D"}},  // mixed
      {"\n\n", {"", ""}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\r\n\x1a" "B\r\n", {"A"}},            // Ctrl-Z ends the file
      {"A\x1a" "B", {"A"}},                    // also inside a line
      {"\x1a", {}},
      {std::string("N\0L\n", 4), {std::string("N\0L", 3)}},
  };
  for (const Case& c : cases) {
    bbs.WriteFile("T.TXT", c.bytes);
    EXPECT_EQ(ReadAll("t.txt"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(TextReaderTest, LongLineIsCutAndRestSkipped) {
  TempBbs bbs;
  std::string longLine(300, 'x');
  longLine[127] = 'E';
  longLine[128] = 'R';
  for (const char* end : {"\r\n", "\n", "\r"}) {
    bbs.WriteFile("LONG.TXT", longLine + end + "next line" + end);
    Lines lines = ReadAll("LONG.TXT", 128);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(127, 'x') + "E");
    EXPECT_EQ(lines[1], "next line");
  }
  bbs.WriteFile("LONG.TXT", "abcdef");
  EXPECT_EQ(ReadAll("LONG.TXT", 0), Lines{""});
}

TEST(TextReaderTest, OpenErrors) {
  TempBbs bbs;
  bbs.MakeDir("DIR");
  TextReader reader;
  struct Case {
    const char* path;
    int result;
  } cases[] = {
      {"C:\\NOPE.TXT", kFileNotFound},
      {"C:\\NODIR\\FILES.BBS", kPathNotFound},
      {"C:\\DIR", kAccessDenied},
      {"Q:\\X.TXT", kInvalidDrive},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(reader.Open(c.path)) << c.path;
    EXPECT_EQ(TakeIoResult(), c.result) << c.path;
    EXPECT_EQ(reader.Name(), c.path);
    EXPECT_FALSE(reader.IsOpen());
  }
  std::string line;
  EXPECT_FALSE(reader.ReadLine(line, 10));
  EXPECT_EQ(TakeIoResult(), kFileNotOpen);
}

TEST(TextReaderTest, ReadErrorGives100) {
  TempBbs bbs;
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  // Reading the process's own memory at address 0 fails with an I/O error.
  std::string map = bbs.DriveMap() + ";P=/proc/self";
  ASSERT_TRUE(InitDrives(map.c_str()));
  TextReader reader;
  ASSERT_TRUE(reader.Open("P:\\MEM"));
  std::string line;
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(TakeIoResult(), kDiskRead);
  EXPECT_FALSE(reader.ReadLine(line, 80));
  EXPECT_EQ(TakeIoResult(), kDiskRead);
}

TEST(TextWriterTest, LinesEndWithCrLfAndNewNameIsUpperCase) {
  TempBbs bbs;
  TextWriter writer;
  ASSERT_TRUE(writer.Create("c:\\export.txt"));
  EXPECT_TRUE(writer.WriteLine("first"));
  EXPECT_TRUE(writer.Write("sec"));
  EXPECT_TRUE(writer.WriteLine("ond"));
  EXPECT_TRUE(writer.WriteLine(""));
  EXPECT_TRUE(writer.Write("\x1a"));
  EXPECT_TRUE(writer.Close(true));
  EXPECT_EQ(TakeIoResult(), kOk);
  EXPECT_EQ(bbs.ReadFile("EXPORT.TXT"), "first\r\nsecond\r\n\r\n\x1a");
  EXPECT_FALSE(writer.Write("x"));
  EXPECT_EQ(TakeIoResult(), kFileNotOpen);
}

TEST(TextWriterTest, CreateKeepsAnExistingOnDiskName) {
  TempBbs bbs;
  bbs.WriteFile("files.bbs", "old contents");
  TextWriter writer;
  ASSERT_TRUE(writer.Create("FILES.BBS"));
  ASSERT_TRUE(writer.WriteLine("new"));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(bbs.ReadFile("files.bbs"), "new\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bbs.Root()), std::filesystem::directory_iterator()), 1);
}

TEST(TextWriterTest, CreateErrors) {
  TempBbs bbs;
  bbs.WriteFile("LOCKED.TXT", "keep");
  ASSERT_EQ(chmod(bbs.Host("LOCKED.TXT").c_str(), 0444), 0);
  bbs.MakeDir("DIR");
  TextWriter writer;
  struct Case {
    const char* path;
    int result;
  } cases[] = {
      {"C:\\NODIR\\NEW.TXT", kPathNotFound},
      {"LOCKED.TXT", kAccessDenied},
      {"DIR", kAccessDenied},
      {"Q:\\NEW.TXT", kInvalidDrive},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(writer.Create(c.path)) << c.path;
    EXPECT_EQ(TakeIoResult(), c.result) << c.path;
  }
  EXPECT_EQ(bbs.ReadFile("LOCKED.TXT"), "keep");
  EXPECT_FALSE(writer.Append("NOPE.TXT"));
  EXPECT_EQ(TakeIoResult(), kFileNotFound);
  EXPECT_FALSE(writer.Append("LOCKED.TXT"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
}

TEST(TextWriterTest, AppendWritesBeforeTheClosingCtrlZ) {
  TempBbs bbs;
  bbs.WriteFile("LOG.TXT", "one\r\n\x1a");
  bbs.WriteFile("PLAIN.TXT", "one\r\n");
  for (const char* name : {"LOG.TXT", "PLAIN.TXT"}) {
    TextWriter writer;
    ASSERT_TRUE(writer.Append(name));
    ASSERT_TRUE(writer.WriteLine("two"));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(bbs.ReadFile(name), "one\r\ntwo\r\n") << name;
  }
}

TEST(TextWriterTest, DiskFullGives101) {
  TempBbs bbs;
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string map = bbs.DriveMap() + ";E=/dev";
  ASSERT_TRUE(InitDrives(map.c_str()));
  TextWriter writer;
  ASSERT_TRUE(writer.Create("E:\\FULL"));
  std::string block(64 * 1024, 'x');
  bool allWritten = writer.Write(block) && writer.Write(block);
  if (!allWritten) {
    EXPECT_EQ(TakeIoResult(), kDiskWrite);
  }
  EXPECT_FALSE(writer.Close(true));
  EXPECT_EQ(TakeIoResult(), kDiskWrite);
}

}  // namespace
}  // namespace kvl::dos
