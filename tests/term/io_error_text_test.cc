// The operator's words for a failed file operation.
#include <gtest/gtest.h>

#include "platform/io_result.h"
#include "platform/text_file.h"
#include "support/temp_bbs.h"
#include "term/io_error_text.h"

namespace kvl {
namespace {

// Checks how a pending I/O result code becomes the file name and message shown to the operator.
// Most tests plant a code with SetIoResult and then call IoErrorText, which reports whether there
// was a failure and fills its two output strings; the last gets its code from a real failed
// Create.
TEST(IoErrorTextTest, MessageTable) {
  struct Case {
    int code;
    const char* message;
  } cases[] = {
      {2, " file not found "},
      {3, " path not found "},
      {4, " too many open files "},
      {5, " file access denied "},
      {6, " invalid file handle "},
      {12, " invalid access code "},
      {15, " invalid drive number "},
      {16, " cannot remove current directory "},
      {17, " cannot rename across drives "},
      {100, " disk read error "},
      {101, " disk write error "},
      {102, " file not assigned "},
      {103, " file not open "},
      {104, " file not open for input "},
      {105, " file not open for output "},
      {106, " invalid numeric format "},
      {29, " -> unknown I/O error: 29"},
      {1, " -> unknown I/O error: 1"},
      {107, " -> unknown I/O error: 107"},
      {150, " -> unknown I/O error: 150"},
  };
  for (const Case& c : cases) {
    // Set again for each row, because IoErrorText uses up the pending code.
    dos::SetIoResult(c.code);
    std::string name, message;
    EXPECT_TRUE(IoErrorText("C:\\BBS\\FILES.BBS", name, message)) << c.code;
    EXPECT_EQ(name, "C:\\BBS\\FILES.BBS");
    EXPECT_EQ(message, c.message);
    // Takes the code as an argument, so it still works after the pending result has been read.
    EXPECT_EQ(IoErrorMessage(c.code), c.message);
  }
}

TEST(IoErrorTextTest, SuccessLeavesNameAndMessageAlone) {
  dos::SetIoResult(0);
  std::string name = "before", message = "untouched";
  EXPECT_FALSE(IoErrorText("C:\\X", name, message));
  EXPECT_EQ(name, "before");
  EXPECT_EQ(message, "untouched");
}

TEST(IoErrorTextTest, TheResultIsReadOnce) {
  dos::SetIoResult(5);
  std::string name, message;
  EXPECT_TRUE(IoErrorText("C:\\A", name, message));
  // A marker: had the second call found code 5 still pending, name would become C:\B.
  name = "kept";
  EXPECT_FALSE(IoErrorText("C:\\B", name, message));
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(message, " file access denied ");
}

TEST(IoErrorTextTest, CreatingAFileInAMissingDirectoryIsPathNotFound) {
  test::TempBbs bbs;
  dos::TextWriter writer;
  const std::string path = "C:\\NOWHERE\\FILES.BBS";
  // The failed Create leaves its code pending for IoErrorText, so no other file operation may come
  // between them.
  EXPECT_FALSE(writer.Create(path));
  std::string name, message;
  ASSERT_TRUE(IoErrorText(path, name, message));
  EXPECT_EQ(name, path);
  EXPECT_EQ(message, " path not found ");
}

}  // namespace
}  // namespace kvl
