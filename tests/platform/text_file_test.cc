// Text files: line ends of every kind, Ctrl-Z, cut lines, CR LF writing and
// the results of failed reads and writes.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "platform/drives.h"
#include "platform/fault_injection.h"
#include "platform/file_stamp.h"
#include "platform/io_result.h"
#include "platform/stop_check.h"
#include "support/ordinary_user.h"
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
  // Line ends found at any distance, each kind of line end alone.
  for (std::size_t length : {255, 256, 257, 700}) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
      bbs.WriteFile("LONG.TXT", std::string(length, 'y') + end + "z" + end);
      EXPECT_EQ(ReadAll("LONG.TXT", 1000), (Lines{std::string(length, 'y'), "z"})) << length;
    }
  }
}

// A file past its limit is refused as a read failure, found within the
// limit's bytes whatever the file's size: a sparse file of 64 GiB with no
// line end is not read to its end. Up to the limit it reads as ever.
TEST(TextReaderTest, AFileLongerThanItsLimitIsRefusedUnread) {
  TempBbs bbs;
  const std::string lines = "one\r\ntwo\r\n";  // 10 bytes
  bbs.WriteFile("SMALL.TXT", lines);
  TextReader reader;
  std::string line;
  ASSERT_TRUE(reader.Open("SMALL.TXT"));
  reader.LimitTo(lines.size());
  EXPECT_TRUE(reader.ReadLine(line, 128));
  EXPECT_TRUE(reader.ReadLine(line, 128));
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(TakeIoResult(), kOk);
  EXPECT_TRUE(reader.ReadRest());
  EXPECT_FALSE(reader.TooLarge());

  // One byte more: the whole file is one block, refused at once.
  ASSERT_TRUE(reader.Open("SMALL.TXT"));
  reader.LimitTo(lines.size() - 1);
  EXPECT_FALSE(reader.ReadLine(line, 128));
  EXPECT_EQ(TakeIoResult(), kDiskRead);
  EXPECT_TRUE(reader.TooLarge());
  EXPECT_FALSE(reader.ReadRest());
  EXPECT_EQ(TakeIoResult(), kDiskRead);

  // Lines appended after a Ctrl-Z count too: looking past the Ctrl-Z for
  // whole lines stops at the limit.
  std::string appended = "first\r\n\x1a";
  while (appended.size() < 100'000) appended += "more appended line\r\n";
  bbs.WriteFile("APPENDED.TXT", appended);
  ASSERT_TRUE(reader.Open("APPENDED.TXT"));
  reader.ReadLinesPastCtrlZ();
  reader.LimitTo(80'000);  // past the first block
  EXPECT_TRUE(reader.ReadLine(line, 128));
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(TakeIoResult(), kDiskRead);
  EXPECT_TRUE(reader.TooLarge());

  // 64 GiB of nothing: the first blocks go, then the refusal; the rest of
  // the file is never read (reading it would take a minute).
  bbs.WriteFile("HUGE.TXT", "");
  ASSERT_EQ(truncate(bbs.Host("HUGE.TXT").c_str(), 64LL << 30), 0);
  for (const bool restFirst : {false, true}) {
    ASSERT_TRUE(reader.Open("HUGE.TXT"));
    reader.LimitTo(1 << 20);
    if (restFirst) {
      EXPECT_FALSE(reader.ReadRest());
    } else {
      EXPECT_TRUE(reader.Eof() || !reader.ReadLine(line, 128));
    }
    EXPECT_EQ(TakeIoResult(), kDiskRead);
    EXPECT_TRUE(reader.TooLarge());
    EXPECT_LE(reader.RawLength(), 1u << 20);
    // Opening again lifts the limit.
    ASSERT_TRUE(reader.Open("HUGE.TXT"));
    EXPECT_FALSE(reader.TooLarge());
  }
}

// Reading and searching ask the stop check at every block and every
// directory entry, so that a SIGTERM ends the program wherever it works.
TEST(TextReaderTest, LongWorkAsksTheStopCheck) {
  TempBbs bbs;
  static int checks = 0;
  SetStopCheck({[] {
                  ++checks;
                  return false;
                },
                nullptr});
  bbs.WriteFile("BIG.TXT", std::string(1 << 20, 'x'));  // 16 blocks
  TextReader reader;
  std::string line;
  ASSERT_TRUE(reader.Open("BIG.TXT"));
  checks = 0;
  EXPECT_TRUE(reader.ReadLine(line, 128));
  EXPECT_GE(checks, 16);
  checks = 0;
  bbs.MakeDir("MANY");
  for (int i = 0; i < 50; ++i) bbs.WriteFile("MANY/F" + std::to_string(i), "");
  EXPECT_EQ(FindFiles("C:\\MANY\\*.*").size(), 50u);
  EXPECT_GE(checks, 50);
  // The test's action comes at the check it was asked for, once.
  static int actions = 0;
  RunAtStopCheck(3, [] { actions = checks; });
  checks = 0;
  ASSERT_TRUE(reader.Open("BIG.TXT"));
  EXPECT_TRUE(reader.ReadRest());
  EXPECT_EQ(actions, 2);
  SetStopCheck({});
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

// A file is only ever made new: a name that exists in any form, in any
// case, is refused and left as it is; nothing is written through a link.
TEST(TextWriterTest, CreateMakesOnlyNewFiles) {
  TempBbs bbs;
  bbs.WriteFile("files.bbs", "old contents");
  bbs.WriteFile("OUT/TARGET.TXT", "outside");
  bbs.MakeDir("AREA");
  ASSERT_EQ(symlink("../OUT/TARGET.TXT", bbs.Host("AREA/LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("../OUT/DANGLE.TXT", bbs.Host("AREA/DLINK.TXT").c_str()), 0);
  for (const char* path : {"FILES.BBS", "Files.Bbs", "AREA\\LINK.TXT", "AREA\\dlink.txt"}) {
    TextWriter writer;
    EXPECT_FALSE(writer.Create(path)) << path;
    EXPECT_EQ(TakeIoResult(), kAccessDenied) << path;
  }
  EXPECT_EQ(bbs.ReadFile("files.bbs"), "old contents");
  EXPECT_EQ(bbs.ReadFile("OUT/TARGET.TXT"), "outside");
  EXPECT_FALSE(bbs.Exists("OUT/DANGLE.TXT"));
}

// Rewriting an existing file: the old one stays whole until the new text is
// complete, then the entry itself is replaced (a link included, never what
// it points to), with the old file's permission bits.
TEST(TextWriterTest, ReplaceTakesThePlaceOfTheEntryOnlyWhenComplete) {
  TempBbs bbs;
  bbs.WriteFile("list.txt", "old");
  ASSERT_EQ(chmod(bbs.Host("list.txt").c_str(), 0640), 0);
  bbs.WriteFile("OUT/TARGET.TXT", "outside");
  ASSERT_EQ(symlink("OUT/TARGET.TXT", bbs.Host("LINK.TXT").c_str()), 0);

  TextWriter writer;
  ASSERT_TRUE(writer.Replace("LIST.TXT"));
  ASSERT_TRUE(writer.WriteLine("new"));
  EXPECT_EQ(bbs.ReadFile("list.txt"), "old");
  ASSERT_TRUE(writer.Close(true));
  EXPECT_EQ(bbs.ReadFile("list.txt"), "new\r\n");
  struct stat info;
  ASSERT_EQ(stat(bbs.Host("list.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  ASSERT_TRUE(writer.Replace("LINK.TXT"));
  ASSERT_TRUE(writer.WriteLine("mine"));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(bbs.ReadFile("OUT/TARGET.TXT"), "outside");
  ASSERT_EQ(lstat(bbs.Host("LINK.TXT").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(bbs.ReadFile("LINK.TXT"), "mine\r\n");
  // Nothing of the writer's own is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bbs.Root()), std::filesystem::directory_iterator()), 3);
}

// A writable file in a directory the program may not write is rewritten in
// place (the hidden file cannot be made there). Root writes any directory:
// the case runs with the rights dropped.
TEST(TextWriterTest, ReplaceInADirectoryThatCannotBeWrittenRewritesInPlace) {
  TempBbs bbs;
  bbs.WriteFile("PUB/LIST.TXT", "old");
  std::string why;
  const int result = test::AsOrdinaryUser(bbs.Root(), [&] {
    chmod(bbs.Host("PUB").c_str(), 0555);
    TextWriter writer;
    if (!writer.Replace("C:\\PUB\\LIST.TXT") || !writer.WriteLine("new") || !writer.Close()) return 1;
    return 0;
  }, &why);
  if (result < 0) GTEST_SKIP() << why;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bbs.ReadFile("PUB/LIST.TXT"), "new\r\n");
}

// Abort takes back what a writer did, however it opened its file.
TEST(TextWriterTest, AbortTakesBackWhatWasWritten) {
  TempBbs bbs;
  bbs.WriteFile("LOG.TXT", "one\r\n\x1a");
  bbs.WriteFile("OLD.TXT", "old");
  TextWriter made, appended, replaced;
  ASSERT_TRUE(made.Create("NEW.TXT"));
  ASSERT_TRUE(appended.Append("LOG.TXT"));
  ASSERT_TRUE(replaced.Replace("OLD.TXT"));
  for (TextWriter* writer : {&made, &appended, &replaced}) {
    ASSERT_TRUE(writer->WriteLine(std::string(70 * 1024, 'x')));
    writer->Abort();
  }
  EXPECT_FALSE(bbs.Exists("NEW.TXT"));
  EXPECT_EQ(bbs.ReadFile("LOG.TXT"), "one\r\n\x1a");
  EXPECT_EQ(bbs.ReadFile("OLD.TXT"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bbs.Root()), std::filesystem::directory_iterator()), 2);
}

// The undo acts on the file the writer made or opened, never on what its
// name leads to by then: a file swapped for a link to another file meanwhile
// leaves that other file alone, and the writer's own file is still taken
// back where it went.
TEST(TextWriterTest, AbortNeverActsThroughALinkSwappedIn) {
  TempBbs bbs;
  const auto swapForLink = [&](const std::string& name) {
    std::filesystem::rename(bbs.Host(name), bbs.Host("MOVED.TXT"));
    std::filesystem::create_symlink(bbs.Host("VICTIM.TXT"), bbs.Host(name));
  };
  // An append, cut back.
  bbs.WriteFile("VICTIM.TXT", "precious\r\n");
  bbs.WriteFile("LOG.TXT", "one\r\n\x1a");
  TextWriter appended;
  ASSERT_TRUE(appended.Append("LOG.TXT"));
  ASSERT_TRUE(appended.WriteLine("two"));
  ASSERT_TRUE(appended.Flush());
  swapForLink("LOG.TXT");
  appended.Abort();
  EXPECT_EQ(bbs.ReadFile("VICTIM.TXT"), "precious\r\n");
  EXPECT_EQ(bbs.ReadFile("MOVED.TXT"), "one\r\n\x1a");

  // A file rewritten in place (no hidden file could be made), emptied.
  std::filesystem::remove(bbs.Host("LOG.TXT"));
  std::filesystem::remove(bbs.Host("MOVED.TXT"));
  bbs.WriteFile("LIST.TXT", "old");
  TextWriter rewritten;
  InjectFault({FaultOp::Create, 1, EACCES});
  ASSERT_TRUE(rewritten.Replace("LIST.TXT"));
  ClearFault();
  ASSERT_TRUE(rewritten.WriteLine("new"));
  ASSERT_TRUE(rewritten.Flush());
  swapForLink("LIST.TXT");
  rewritten.Abort();
  EXPECT_EQ(bbs.ReadFile("VICTIM.TXT"), "precious\r\n");
  EXPECT_EQ(bbs.ReadFile("MOVED.TXT"), "");

  // A new file whose name is someone else's by then is not removed.
  std::filesystem::remove(bbs.Host("LIST.TXT"));
  std::filesystem::remove(bbs.Host("MOVED.TXT"));
  TextWriter made;
  ASSERT_TRUE(made.Create("NEW.TXT"));
  ASSERT_TRUE(made.WriteLine("mine"));
  std::filesystem::rename(bbs.Host("NEW.TXT"), bbs.Host("MOVED.TXT"));
  bbs.WriteFile("NEW.TXT", "theirs");
  made.Abort();
  EXPECT_EQ(bbs.ReadFile("NEW.TXT"), "theirs");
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
      {"locked.txt", kAccessDenied},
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

// A full disk at any write, or at the sync or the close, is reported as a
// write error (101), by Close at the latest.
TEST(TextWriterTest, DiskFullGives101) {
  TempBbs bbs;
  for (FaultOp op : {FaultOp::Write, FaultOp::Fsync, FaultOp::Close}) {
    InjectFault({op, 1, ENOSPC});
    TextWriter writer;
    ASSERT_TRUE(writer.Create("FULL.TXT"));
    const std::string block(64 * 1024, 'x');
    if (!(writer.Write(block) && writer.Write(block))) {
      EXPECT_EQ(TakeIoResult(), kDiskWrite);
    }
    EXPECT_FALSE(writer.Close(true));
    EXPECT_EQ(TakeIoResult(), kDiskWrite);
    writer.Abort();
    ClearFault();
  }
  EXPECT_FALSE(bbs.Exists("FULL.TXT"));
}

// The reader notes the end of the first line, and what it read: every byte
// of the file once ReadRest has read past the Ctrl-Z, with a digest that
// DigestOfStart gives for the same bytes. SeekTo reads what follows a known
// start, a Ctrl-Z before it no longer ending the file.
TEST(TextReaderTest, FirstLineEndRawDigestAndReadingOnFromAnOffset) {
  TempBbs bbs;
  struct Case {
    std::string bytes, lineEnd;
  } cases[] = {{"A\r\nB\n", "\r\n"}, {"A\nB\r\n", "\n"}, {"A\rB", "\r"}, {"A", ""}, {"", ""}};
  for (const Case& c : cases) {
    const std::string file = c.bytes + "\x1a" + std::string(70000, 'j');
    bbs.WriteFile("T.TXT", file);
    TextReader reader;
    ASSERT_TRUE(reader.Open("T.TXT"));
    std::string line;
    while (reader.ReadLine(line, 128)) {
    }
    EXPECT_EQ(reader.FirstLineEnd(), c.lineEnd) << c.bytes;
    EXPECT_TRUE(reader.ReadRest());
    EXPECT_EQ(reader.RawLength(), file.size()) << c.bytes;
    uint64_t digest = 0;
    ASSERT_TRUE(DigestOfStart("T.TXT", file.size(), digest));
    EXPECT_EQ(reader.RawDigest(), digest) << c.bytes;
    EXPECT_EQ(reader.Stamp(), StampOf("T.TXT"));
    EXPECT_FALSE(DigestOfStart("T.TXT", file.size() + 1, digest));
  }
  bbs.WriteFile("T.TXT", "OLD.ZIP old\r\n\x1aNEW.ZIP added after the end\r\n");
  TextReader reader;
  ASSERT_TRUE(reader.Open("T.TXT"));
  ASSERT_TRUE(reader.SeekTo(14));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line, 128));
  EXPECT_EQ(line, "NEW.ZIP added after the end");
}

}  // namespace
}  // namespace kvl::dos
