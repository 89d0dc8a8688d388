// Text files. Reading: a line ends at CR, CR LF or LF alone; a Ctrl-Z ends the
// file; a line longer than asked for is cut and its rest skipped; the reader
// notes the line end of the first line and what it read (length and a digest,
// to recognise the text later). Writing: lines end with CR LF unless another
// line end is set; output is gathered in a large buffer. Every operation sets
// the I/O result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "utility/digest.h"
#include "platform/file_ops.h"
#include "platform/file_stamp.h"
#include "platform/held_directories.h"

namespace kvl::dos {

// The bytes of lines of text at most lineLength characters long, each with a
// CR LF: the most a file of that many such lines can hold.
constexpr uint64_t BytesOfLines(uint64_t lines, uint64_t lineLength) { return lines * (lineLength + 2); }

// The longest line any text of the program is read to (an area list's,
// karvel.cfg's). A catalogue line is read to 128 characters, but other tools
// write longer ones: this is what a catalogue line may take on average.
inline constexpr uint64_t kLongestTextLine = 255;

// The most bytes a catalogue (FILES.BBS, DIR.BBS) of a listing that holds
// maxEntries lines may have. More is no catalogue: it is refused unread (a
// read failure, TextReader::LimitTo) rather than read to its end.
constexpr uint64_t CatalogueByteLimit(int maxEntries) {
  return BytesOfLines(static_cast<uint64_t>(maxEntries > 1 ? maxEntries : 1), kLongestTextLine);
}

class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // With Reach::HeldDirectories only a file directly in a held directory
  // is read (held_directories.h); anything else fails with 5.
  bool Open(const std::string& dosPath, Reach reach = Reach::Anywhere);
  // True when no further character can be read (physical end or Ctrl-Z).
  bool Eof();
  // Reads the next line, at most maxLength characters of it. False at the end
  // of the file or on a read error (I/O result 100).
  bool ReadLine(std::string& line, std::size_t maxLength);
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The name the file was opened under, as the caller gave it.
  const std::string& Name() const { return name_; }
  // The end of the first line read: "\r\n", "\n" or "\r"; "" before one was
  // seen (or for a file of one line without an end).
  const std::string& FirstLineEnd() const { return firstLineEnd_; }
  // Starts reading again at a byte offset (a Ctrl-Z before it no longer
  // ends the file): the lines another program added after a known start,
  // whose digest is given so that RawDigest covers the file from its start.
  bool SeekTo(uint64_t offset, uint64_t digestOfStart = kDigestStart);
  // Reads the rest of the file's bytes (after a Ctrl-Z too), so that the raw
  // length and digest cover the whole file.
  bool ReadRest();
  // Every byte read from the file so far, Ctrl-Z and all: how many, and
  // their digest.
  uint64_t RawLength() const { return rawLength_; }
  uint64_t RawDigest() const { return rawDigest_.all; }
  // What the file is as far as it was read: the open file's stamp, and the
  // bytes read (how many, their digest, whether the last is a Ctrl-Z).
  FileOrigin ReadOrigin() const;
  // How the open file differs now from what was remembered of it
  // (CompareWithOrigin for this file, whatever name it has now).
  FileChange Against(const FileOrigin& origin, uint64_t& appendedAt) const;
  // A catalogue (FILES.BBS, DIR.BBS, a move's target list): text after a
  // Ctrl-Z that is whole printable lines (line ends, tabs and no other
  // control byte, a Ctrl-Z only right after a line end) was appended by
  // another program (a blind >> to a catalogue ending in Ctrl-Z) and is read
  // as lines; other bytes after a Ctrl-Z are not read. Called after Open.
  void ReadLinesPastCtrlZ() { linesPastCtrlZ_ = true; }
  // A file nobody compares later (the configuration, the area list) is read
  // without the digest of its bytes (RawDigest is then meaningless). Called
  // after Open, which digests again.
  void LeaveOutDigest() { digesting_ = false; }
  // A file longer than limit bytes is too large to be what it should be: a
  // read that would pass the limit fails as a read error (I/O result 100)
  // instead, and TooLarge says why. Such a file is never read to its end.
  // Called after Open, which lifts the limit.
  void LimitTo(uint64_t limit) { limit_ = limit; }
  bool TooLarge() const { return tooLarge_; }
  // The open file's stamp now.
  FileStamp Stamp() const;
  // Reads bytes as they are at an offset, without moving the reading on:
  // the count (0 at the end), -1 on a read error.
  long ReadBytesAt(uint64_t offset, char* buffer, std::size_t size) const;

 private:
  int Peek();
  int Next();
  bool Fill();
  bool WholeLinesFollow(uint64_t offset);
  int fd_ = -1;
  std::string name_;
  // The block read last and how much of it the read filled.
  std::unique_ptr<char[]> block_;
  std::size_t filled_ = 0;
  std::size_t pos_ = 0;
  bool atEnd_ = false;     // the physical end, or a Ctrl-Z, was reached
  bool readFailed_ = false;
  std::string firstLineEnd_;
  bool lineEndKnown_ = false;
  uint64_t rawLength_ = 0;
  RunningDigest rawDigest_;
  bool digesting_ = true;
  bool linesPastCtrlZ_ = false;
  uint64_t limit_ = UINT64_MAX;
  bool tooLarge_ = false;
};

class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Makes a new file; 5 when the name exists in any form. A new name is
  // stored in upper case unless AsGiven.
  bool Create(const std::string& dosPath, NewName naming = NewName::UpperCase);
  // Makes a new file under a hidden name beside dosPath (5 when the name
  // exists in any form; a new name is stored in upper case unless AsGiven).
  // Close puts it in
  // place under dosPath, never over anything that took the name meanwhile
  // (then Close fails and the hidden file stays for Abort). Until then no
  // reader sees a partial file, and a program killed leaves only the hidden
  // file.
  bool CreateHidden(const std::string& dosPath, NewName naming = NewName::UpperCase);
  // Rewrites an existing regular file: the text goes to a hidden file beside
  // it, which replaces it (the entry itself, a link included, never what a
  // link points to) when Close succeeds; until then the old file is intact.
  // 2 when there is no such file, 5 for a read-only file or a directory. In
  // a directory the program may not write, a writable regular file is
  // rewritten in place instead (never through a link).
  bool Replace(const std::string& dosPath);
  // Opens an existing regular file for writing at its end (a Ctrl-Z in its
  // last 128 bytes cut off first). With followLinks false a link is refused.
  bool Append(const std::string& dosPath, bool followLinks = true);
  // Gives the file being written the permission bits (never the set-id
  // bits), owner and group of an existing regular file, as far as the
  // process may set them. False when there is no such file, or the name is
  // a link (nothing is taken from a link or its target; nothing changes).
  bool TakeModeAndOwnerOf(const std::string& dosPath);
  // The line end WriteLine writes (CR LF by default).
  void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }
  // A file nobody compares later (an export) is written without the digest
  // of what was written (WrittenDigest is then meaningless).
  void LeaveOutDigest() { digesting_ = false; }
  bool Write(std::string_view text);
  bool WriteLine(std::string_view text);
  // Hands what is gathered to the file now (a failed write shows here, not
  // only at Close).
  bool Flush();
  // Puts everything written on disk and closes the file; when durable, its
  // contents are flushed to stable storage (fsync) first. False (and the
  // first failure's I/O result) when any write, the flush or the close failed.
  bool Close(bool durable = false);
  // From now on Close leaves a hidden file (CreateHidden, Replace) where it
  // is, closed; Place then puts it in place, and Abort can still drop it. So
  // a run of files is put in place only when all of them are complete.
  void HoldPlacement() { holdPlacement_ = true; }
  bool Place();
  // Takes back what this writer did (also after a failed Close, or a Close
  // whose placement is held): a file it made is removed, a file it appended
  // to is cut back to its old length and end, a replacement is dropped and
  // the old file stays. It acts on what the writer made or opened, never
  // through a name that leads elsewhere by now: an appended or rewritten
  // file is cut back through a descriptor kept for it, and a file made is
  // removed only while its name still leads to it. False when that could
  // not be done (the file could not be removed or cut back).
  bool Abort();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  // Every byte handed to the file so far: how many, and their digest.
  uint64_t BytesWritten() const { return written_; }
  uint64_t WrittenDigest() const { return writtenDigest_.all; }
  // The file's stamp as Close left it (a rename keeps it): what it was when
  // nothing but this writer had touched it.
  const FileStamp& ClosedStamp() const { return closedStamp_; }
  // What the file was as Close left it: that stamp and the bytes written.
  FileOrigin WrittenOrigin() const;

 private:
  enum class Mode { None, Created, CreatingHidden, Replacing, RewritingInPlace, Appending };
  bool Begin(const std::string& dosPath);
  bool FlushBuffer();
  bool CutBack();
  bool RewriteInPlace();
  // Appending, RewritingInPlace: a second descriptor of the file, for Abort.
  void KeepUndo();
  void ForgetUndo();
  int fd_ = -1;
  int undoFd_ = -1;
  bool holdPlacement_ = false;
  bool durable_ = false;     // the last Close was durable
  FileStamp madeStamp_;      // the file made (Created) or the hidden file
  Mode mode_ = Mode::None;
  std::string name_;
  std::string hostPath_;     // the file made, appended to or replaced
  std::string hiddenPath_;   // Replacing, CreatingHidden: the hidden file that takes its place
  std::string buffer_;
  std::string lineEnd_ = "\r\n";
  int failure_ = 0;          // the first failure's DOS error
  // Appending: where the file was cut and what was cut off.
  long long appendStart_ = 0;
  std::string cutTail_;
  uint64_t written_ = 0;
  RunningDigest writtenDigest_;
  bool digesting_ = true;
  FileStamp closedStamp_;
};

}  // namespace kvl::dos
