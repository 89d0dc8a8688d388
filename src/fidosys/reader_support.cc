// Helpers of the area-source readers.
#include "fidosys/reader_support.h"

#include "records/settings.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "term/io_error_text.h"
#include "term/shown_text.h"
#include "term/terminal.h"

namespace kvl {

void ReaderNotes::KeepPath(int slot, const std::string& path) {
  if (slot < 0) return;
  // Slots can arrive with gaps: keeping slot 5 first makes six entries, 0 to 4 of them "", and
  // ResolveAreaPaths falls back to ParentPath for an empty entry.
  if (FullPaths.size() <= static_cast<std::size_t>(slot)) FullPaths.resize(slot + 1);
  FullPaths[slot] = path;
}

uint16_t LittleEndian16(const unsigned char* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t LittleEndian32(const unsigned char* bytes) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
  // into the sign bit.
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

std::string FieldText(const unsigned char* field, std::size_t width) {
  // The width is tested before the byte is read, so a full field is not read past its end.
  std::size_t length = 0;
  while (length < width && field[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(field), length);
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    // The plain range test leaves bytes above 127 alone, whatever the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string StoredAreaPath(std::string_view text) {
  std::string stored(text);
  for (char& c : stored) {
    if (c == '/') {
      c = '\\';
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return stored;
}

void WriteIoErrorLine(std::string_view prefix, const std::string& fileName) {
  std::string name = fileName;
  std::string message;
  // Every caller has just seen an operation fail; should the result have been
  // read already, the line still says that the file could not be read.
  if (!IoErrorText(fileName, name, message)) message = IoErrorMessage(dos::kDiskRead);
  SetColor(Error);
  Write(prefix);
  Write(ControlBytesAsDots(name));
  Write(message);
  SetColor(Normal);
  WriteLn();
}

void WriteLine(std::string_view text) {
  Write(ControlBytesAsDots(text));
  WriteLn();
}

void WriteProgressLine(std::string_view text) {
  // Quiet comes from the global settings, not from a reader's Settings argument; WriteLine and
  // WriteIoErrorLine do not test it.
  if (!settings.Quiet) WriteLine(text);
}

}  // namespace kvl
