// What the three area-source readers share: little-endian fields of the BBS's
// binary files, zero-ended texts, the path form the readers store, the error
// line they write, and the notes they hand start-up resolution besides the
// area table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// The area-source readers' results, which the start-up passes on as its own.
inline constexpr int kReadDone = 0;
// Opening or reading the source failed (its line was written), or no file of
// it exists.
inline constexpr int kReadFailed = 1;
// SYSTEMnn.BBS/.DAT: one file's record could not be read (the others were).
inline constexpr int kReadRecordFailed = 2;
// Closing the file after reading it failed; the table is complete.
inline constexpr int kAreaListCloseFailed = 10;
inline constexpr int kFidoSysCloseFailed = 11;

// What a reader hands start-up resolution besides the table.
struct ReaderNotes {
  // By slot number: the area's whole path as the source gives it ("/" already
  // turned into "\", in capitals). ParentPath holds only its first 56
  // characters until resolution splits it, and a cut path may name another
  // directory; resolution works from this text. "" for an empty slot.
  std::vector<std::string> FullPaths;
  // The reader wrote a warning the operator should read before the menu comes
  // (start-up then pauses as it does after a failed area).
  bool Warned = false;

  // FIDO.SYS without sysop rights: the caller's record read from CALLER.SYS
  // (record 0: none was read), and every area the caller's rights hide.
  struct CallerSeen {
    int record = 0;
    std::string name;  // control bytes shown as dots
    int privilege = 0;
    uint32_t keys = 0;
  } Caller;
  struct HiddenArea {
    int slot = 0;
    std::string path;
    int level = 0;          // the level the area asks for
    uint32_t keys = 0;      // the keys it asks for
  };
  std::vector<HiddenArea> Hidden;

  void KeepPath(int slot, const std::string& path);
};

uint16_t LittleEndian16(const unsigned char* bytes);
uint32_t LittleEndian32(const unsigned char* bytes);

// The text of a fixed-width field: up to the first zero byte, or the whole
// field when it holds none.
std::string FieldText(const unsigned char* field, std::size_t width);

// Letters a to z in capitals; every other byte kept.
std::string UpperAscii(std::string text);

// An area path as the readers store it: "/" turned into "\", in capitals.
std::string StoredAreaPath(std::string_view text);

// Writes one line in the Error colour: prefix, the file name (control bytes
// shown as ".") and the text of the last I/O result (which this reads, and
// so clears).
void WriteIoErrorLine(std::string_view prefix, const std::string& fileName);

// A plain line at the cursor. The lines of start-up repeat names and paths
// from the command line, KVLDRIVES and the system files: their control bytes
// are shown as ".".
void WriteLine(std::string_view text);
// A line that only tells how start-up goes ("Reading FIDO.SYS"): a quiet run
// leaves it out.
void WriteProgressLine(std::string_view text);

}  // namespace kvl
