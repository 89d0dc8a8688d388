// V: the current entry's file on rows 2 to 23, a page at a time. The first
// 256 bytes decide: a file without the control bytes that text never holds
// is shown as lines of text, 22 to a page; any other file as a hex dump, one
// block of 256 bytes to a page. Q ends the viewing, any other key shows the
// next page, and the last page stays until one more key. Under LIST
// ARCHIVES an archive is shown as the list of its entries instead, paged the
// same way.
#include "editor/core/viewer.h"

#include <cstdint>
#include <string_view>

#include "editor/core/archive_listing.h"
#include "editor/core/command_bar.h"
#include "editor/core/key_code.h"
#include "editor/core/page_display.h"
#include "records/area_table.h"
#include "records/settings.h"
#include "platform/archive_reader.h"
#include "store/catalogue_format.h"
#include "platform/byte_file.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "store/area_confinement.h"
#include "store/listing.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kFirstViewRow = 2;
constexpr int kLastViewRow = 23;
constexpr int kMessageRow = 24;
constexpr int kLinesPerPage = 22;
constexpr std::size_t kLineRead = 80;   // characters read of a text line
constexpr std::size_t kLineShown = 79;  // columns shown of it
constexpr std::size_t kTabStop = 8;
constexpr std::size_t kBlockSize = 256;
constexpr int kBytesPerRow = 16;
constexpr std::size_t kRowWidth = 79;  // messages on row 24 end by column 79

constexpr std::string_view kViewing = "viewing: ";
constexpr std::string_view kViewingKeys = "Quit   or   any other key ...";
constexpr std::string_view kNotFound = " Not Found - press any key ... ";
constexpr std::string_view kReadFailed = "- press any key ... ";

// Bytes that make a file count as not text.
bool IsControlByte(unsigned char b) { return (b >= 1 && b <= 6) || (b >= 14 && b <= 25) || (b >= 28 && b <= 31); }

// A text line as the page shows it: tabs stand for blanks up to the next
// stop of 8 columns; every other byte below 32, and 127, shows as "." so
// that nothing in the file can move the cursor, clear the screen or change
// the colours; the line is cut to 79 columns.
std::string ShownLine(std::string_view line) {
  std::string shown;
  for (char c : line) {
    if (shown.size() >= kLineShown) break;
    const unsigned char b = static_cast<unsigned char>(c);
    if (b == '\t') {
      shown.append(kTabStop - shown.size() % kTabStop, ' ');
    } else if (b < 32 || b == 127) {
      shown += '.';
    } else {
      shown += c;
    }
  }
  if (shown.size() > kLineShown) shown.resize(kLineShown);
  return shown;
}

// One row of the hex page after its offset: three blanks, 16 bytes in hex
// ("-" after the eighth), five blanks, the bytes 32 to 126 as characters and
// every other byte as "." (127 too: a terminal does not show it, and the
// characters behind it would slide one column to the left).
std::string HexRow(const unsigned char* bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string row = "   ";
  for (int i = 0; i < kBytesPerRow; ++i) {
    row += kDigits[bytes[i] >> 4];
    row += kDigits[bytes[i] & 0x0f];
    row += i == 7 ? '-' : ' ';
  }
  row += "     ";
  for (int i = 0; i < kBytesPerRow; ++i) {
    row += bytes[i] >= 32 && bytes[i] < 127 ? static_cast<char>(bytes[i]) : '.';
  }
  return row;
}

void ClearViewRows() {
  for (int row = kFirstViewRow; row <= kLastViewRow; ++row) {
    GotoXY(1, row);
    ClearEol();
  }
}

// A path in a row-24 message in front of `rest`: when both do not fit in
// 79 columns, the end of the path (its file name) is kept.
std::string FittedPath(const std::string& path, std::string_view rest) {
  const std::size_t room = kRowWidth - rest.size();
  if (path.size() <= room) return path;
  return "..." + path.substr(path.size() - (room - 3));
}

// A message on row 24 in the Error colours, then a key.
void ShowFailure(const std::string& path, std::string_view rest) {
  SetColor(Error);
  GotoXY(1, kMessageRow);
  ClearEol();
  Write(FittedPath(path, rest));
  Write(rest);
  SetColor(Normal);
  ReadCommandKey();
}

void ShowNotFound(const std::string& path) { ShowFailure(path, kNotFound); }

// A read that failed on the open file ends the viewing with its reason; the
// editing run goes on.
void ShowReadFailure(const std::string& path, int code) {
  ShowFailure(path, IoErrorMessage(code == dos::kOk ? dos::kDiskRead : code) + std::string(kReadFailed));
}

// The key between two pages; true when it ends the viewing (Q, or nobody is
// left to press one).
bool QuitKey() {
  const KeyCode key = ReadCommandKey();  // an extended key is taken whole
  return key == 'Q' || CallerGone();
}

// Result of one viewing: whether Q ended it, or a read failed (shown already).
enum class Ending { FileEnded, Quit, Failed };

Ending ViewText(const std::string& path, dos::Reach reach) {
  dos::TextReader reader;
  // Opened again, and judged again: whatever the name gives now.
  if (!reader.Open(path, reach)) {
    ShowNotFound(path);
    return Ending::Failed;
  }
  bool ended = false;
  bool quit = false;
  std::string line;
  do {
    ClearViewRows();
    GotoXY(1, kFirstViewRow);
    int lines = 0;
    do {
      reader.ReadLine(line, kLineRead);  // false at the end: an empty line
      int code = dos::TakeIoResult();
      if (code == dos::kOk) {
        Write(ShownLine(line));
        WriteLn();
        ++lines;
        ended = reader.Eof();
        code = dos::TakeIoResult();
      }
      if (code != dos::kOk) {
        reader.Close();
        ShowReadFailure(path, code);
        return Ending::Failed;
      }
    } while (lines < kLinesPerPage && !ended);
    GotoXY(79, kMessageRow);
    if (!ended) quit = QuitKey();
  } while (!ended && !quit);
  reader.Close();
  return quit ? Ending::Quit : Ending::FileEnded;
}

// True when nothing follows the bytes read so far (offset of them).
bool AtEnd(dos::ByteFile& file, uint64_t offset, bool& failed) {
  unsigned char probe;
  const long count = file.Read(&probe, 1);
  if (count < 0) {
    failed = true;
    return true;
  }
  if (count == 0) return true;
  if (!file.Seek(offset)) failed = true;
  return failed;
}

Ending ViewHex(dos::ByteFile& file, const std::string& path) {
  if (!file.Seek(0)) {
    ShowReadFailure(path, dos::TakeIoResult());
    return Ending::Failed;
  }
  uint64_t offset = 0;
  long block = 0;
  bool ended = false;
  bool quit = false;
  do {
    ClearViewRows();
    GotoXY(1, 3);
    ++block;
    SetColor(Special);
    Write("Block ");
    WriteInt(block);
    WriteLn();
    SetColor(Normal);

    unsigned char buffer[kBlockSize] = {};  // after the end: zeros
    const long count = file.Read(buffer, kBlockSize);
    if (count < 0) {
      ShowReadFailure(path, dos::TakeIoResult());
      return Ending::Failed;
    }
    offset += static_cast<uint64_t>(count);
    for (std::size_t at = 0; at < kBlockSize; at += kBytesPerRow) {
      SetColor(Special);
      WriteInt(static_cast<long long>(at), 4);
      SetColor(Normal);
      Write(HexRow(buffer + at));
      WriteLn();
    }
    bool failed = false;
    ended = static_cast<std::size_t>(count) < kBlockSize || AtEnd(file, offset, failed);
    if (failed) {
      ShowReadFailure(path, dos::TakeIoResult());
      return Ending::Failed;
    }
    GotoXY(79, kMessageRow);
    if (!ended) quit = QuitKey();
  } while (!ended && !quit);
  return quit ? Ending::Quit : Ending::FileEnded;
}

// The archive listing: the heading and the titles on rows 2 and 3 of every
// page, 20 entries on rows 4 to 23.
Ending ViewArchive(const dos::ArchiveContents& contents, dos::ArchiveResult result) {
  constexpr std::size_t kEntriesPerPage = kLinesPerPage - 2;
  const std::string heading = ArchiveHeading(contents, result);
  std::size_t next = 0;
  bool quit = false;
  do {
    ClearViewRows();
    GotoXY(1, kFirstViewRow);
    SetColor(Special);
    Write(heading);
    WriteLn();
    Write(ArchiveColumnTitles());
    WriteLn();
    SetColor(Normal);
    for (std::size_t shown = 0; shown < kEntriesPerPage && next < contents.members.size(); ++shown, ++next) {
      Write(ArchiveEntryRow(contents.members[next]));
      WriteLn();
    }
    GotoXY(79, kMessageRow);
    if (next < contents.members.size()) quit = QuitKey();
  } while (next < contents.members.size() && !quit);
  return quit ? Ending::Quit : Ending::FileEnded;
}

// Under LIST ARCHIVES an archive is shown as the list of its entries; true
// when it was (the ending is then set).
bool ViewedAsArchive(const std::string& path, dos::Reach reach, Ending& ending) {
  if (!settings.ListArchives) return false;
  dos::ArchiveContents contents;
  // A file the caller may not read is no archive to list: the viewer's own
  // open then says so.
  const dos::ArchiveResult result = dos::ListArchive(path, contents, reach);
  dos::TakeIoResult();
  if (!ShowsArchiveListing(contents, result)) return false;
  SetColor(Normal);
  ending = ViewArchive(contents, result);
  return true;
}

}  // namespace

void ViewFile(const std::string& path, dos::Reach reach) {
  Ending archiveEnding;
  if (ViewedAsArchive(path, reach, archiveEnding)) {
    if (archiveEnding == Ending::FileEnded) ReadCommandKey();
    return;
  }
  dos::ByteFile file;
  if (!file.OpenRead(path, reach)) {
    const int error = dos::TakeIoResult();
    // A file the caller may not read (a link out of the areas) says so.
    if (reach == dos::Reach::HeldDirectories && error == dos::kAccessDenied) {
      ShowFailure(path, IoErrorMessage(dos::kAccessDenied) + "- press any key ... ");
    } else {
      ShowNotFound(path);
    }
    return;
  }
  SetColor(Normal);
  unsigned char head[kBlockSize];
  const long count = file.Read(head, sizeof head);
  if (count < 0) {
    ShowReadFailure(path, dos::TakeIoResult());
    file.Close();
    return;
  }
  bool text = true;
  for (long i = 0; i < count; ++i) {
    if (IsControlByte(head[i])) text = false;
  }

  Ending ending;
  if (text) {
    file.Close();
    ending = ViewText(path, reach);
  } else {
    ending = ViewHex(file, path);
    file.Close();
  }
  dos::TakeIoResult();
  // The last page stays until a key is pressed.
  if (ending == Ending::FileEnded) ReadCommandKey();
}

void ViewEntry(EditorState& state) {
  AreaListing& listing = state.Listing;
  // An empty listing has no current entry to look at.
  if (state.CurrentLine < 1 || state.CurrentLine > listing.Count) return;
  const FileEntry& entry = listing.Entry(state.CurrentLine);
  if (entry.Kind != EntryKind::Present && entry.Kind != EntryKind::Orphan) return;
  const AreaRecord* area = state.Areas.Area(listing.AreaNumber);
  if (area == nullptr) return;
  const std::string name = entry.Name.str();
  // The title holds a long name as spelled, cut to the row.
  const std::string title = NameInMessage(ShownName(entry), 79 - kViewing.size() - 10 - kViewingKeys.size());

  SetColor(Special);
  GotoXY(1, 23);
  ClearEol();
  GotoXY(1, 24);
  ClearEol();
  Write(kViewing);
  Write(title);
  Write("          ");
  Write(kViewingKeys);
  SetColor(Normal);

  const std::string path = area->Folder() + "\\" + name;
  // Opened first, then judged on what was opened: without sysop rights a
  // link out of the areas shows nothing.
  ViewFile(path, CallerReach());

  state.RedrawPage = true;
  DrawCommandBar();
}

}  // namespace kvl
