// Test archives through libarchive's writer.
#include "support/archive_maker.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstdlib>

namespace kvl::test {
namespace {

// Warnings pass, since libarchive's codes fall as they get worse: ARCHIVE_OK is 0, ARCHIVE_WARN
// -20, ARCHIVE_FAILED -25 and ARCHIVE_FATAL -30. Only the last two reach the message and the
// abort.
void Check(struct archive* archive, int status, const char* what) {
  if (status >= ARCHIVE_WARN) return;
  std::fprintf(stderr, "archive writer: %s: %s\n", what, archive_error_string(archive));
  std::abort();
}

// libarchive's write callback; data is the string that NewWriter registered. Returning the full
// size tells the library that nothing is left to write again.
la_ssize_t WriteToString(struct archive*, void* data, const void* buffer, size_t size) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), size);
  return static_cast<la_ssize_t>(size);
}

// The archive keeps a pointer to out, so the string must stay alive and in place until Finish has
// run.
struct archive* NewWriter(ArchiveKind kind, std::string& out) {
  struct archive* archive = archive_write_new();
  switch (kind) {
    case ArchiveKind::Zip: Check(archive, archive_write_set_format_zip(archive), "zip"); break;
    case ArchiveKind::EncryptedZip:
      Check(archive, archive_write_set_format_zip(archive), "zip");
      Check(archive, archive_write_set_options(archive, "zip:encryption=zipcrypt"), "encryption");
      Check(archive, archive_write_set_passphrase(archive, "secret"), "passphrase");
      break;
    case ArchiveKind::SevenZip: Check(archive, archive_write_set_format_7zip(archive), "7z"); break;
    case ArchiveKind::TarGz:
      Check(archive, archive_write_set_format_gnutar(archive), "tar");
      Check(archive, archive_write_add_filter_gzip(archive), "gzip");
      // The option names the gzip module, so the filter has to be added first.
      Check(archive, archive_write_set_options(archive, "gzip:compression-level=1"), "level");
      break;
  }
  // Without this libarchive would pad the end of the output to a full block, and the string would
  // hold bytes after the archive's own end.
  Check(archive, archive_write_set_bytes_in_last_block(archive, 1), "last block");
  Check(archive, archive_write_open(archive, &out, nullptr, WriteToString, nullptr), "open");
  return archive;
}

void Add(struct archive* archive, const ArchivedFile& file) {
  struct archive_entry* entry = archive_entry_new();
  const bool directory = file.name.ends_with("/");
  archive_entry_set_pathname(entry, file.name.c_str());
  archive_entry_set_mtime(entry, file.mtime, 0);
  // A link target wins over a trailing "/": such an entry becomes a symbolic link and gets no
  // data.
  if (!file.linkTarget.empty()) {
    archive_entry_set_filetype(entry, AE_IFLNK);
    archive_entry_set_symlink(entry, file.linkTarget.c_str());
    archive_entry_set_perm(entry, 0777);
  } else {
    archive_entry_set_filetype(entry, directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, directory ? 0755 : 0644);
    archive_entry_set_size(entry, directory ? 0 : static_cast<la_int64_t>(file.bytes.size()));
  }
  Check(archive, archive_write_header(archive, entry), "header");
  if (!directory && file.linkTarget.empty() && !file.bytes.empty()) {
    // The call returns a byte count or a negative code; any negative one is handed on as fatal so
    // that Check aborts.
    if (archive_write_data(archive, file.bytes.data(), file.bytes.size()) < 0) Check(archive, ARCHIVE_FATAL, "data");
  }
  archive_entry_free(entry);
}

void Finish(struct archive* archive) {
  // Closing writes what the format and filter still hold back, such as a ZIP's central directory,
  // through WriteToString. Before this the string is not a complete archive.
  Check(archive, archive_write_close(archive), "close");
  archive_write_free(archive);
}

}  // namespace

std::string MakeArchive(ArchiveKind kind, const std::vector<ArchivedFile>& files) {
  std::string out;
  struct archive* archive = NewWriter(kind, out);
  for (const ArchivedFile& file : files) Add(archive, file);
  Finish(archive);
  return out;
}

std::string MakeTarGzBomb(int64_t zeros, const std::vector<ArchivedFile>& files) {
  std::string out;
  struct archive* archive = NewWriter(ArchiveKind::TarGz, out);
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, "ZEROS.BIN");
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  // The size goes into the tar header ahead of the data, so the loop below must write exactly this
  // many bytes.
  archive_entry_set_size(entry, zeros);
  Check(archive, archive_write_header(archive, entry), "header");
  archive_entry_free(entry);
  // One block of 1 MiB is written again and again, so the zeros are never in memory as a whole.
  // For 2,621,440 zeros the loop writes 1,048,576 twice and then 524,288; for 0 it writes nothing.
  const std::string block(1 << 20, '\0');
  for (int64_t left = zeros; left > 0;) {
    const std::size_t count = left < static_cast<int64_t>(block.size()) ? static_cast<std::size_t>(left) : block.size();
    if (archive_write_data(archive, block.data(), count) < 0) Check(archive, ARCHIVE_FATAL, "data");
    left -= static_cast<int64_t>(count);
  }
  for (const ArchivedFile& file : files) Add(archive, file);
  Finish(archive);
  return out;
}

}  // namespace kvl::test
