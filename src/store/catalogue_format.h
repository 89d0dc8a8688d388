// The FILES.BBS line format: how a line read from a catalogue becomes an entry,
// and the canonical form in which an entry is written back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dir_search.h"
#include "store/listing.h"

namespace kvl {

// Longest part of a catalogue line that is read; the rest of a line is skipped.
inline constexpr std::size_t kCatalogueLineLength = 128;
// Under LONG NAMES a line may begin with a name of 255 bytes: the part read
// is longer by what a long name adds to an 8.3 one.
inline constexpr std::size_t kLongCatalogueLineLength = kCatalogueLineLength + 255 - 12;
// The longest name a file line keeps: 12 bytes, 255 under LONG NAMES.
std::size_t CatalogueNameLength();
// The part of a line that is read under the present settings.
std::size_t CatalogueLineLength();
// How much of a line read with CatalogueLineLength() counts: 128 bytes, and
// what a long name at its start adds to 12.
std::size_t CountedLength(std::string_view line);
// The names the search of an area's directory sees under the present
// settings: long names too under LONG NAMES.
dos::NameRule SearchNameRule();
// Column in which the description of a written file line starts.
inline constexpr std::size_t kDescriptionColumn = 14;
inline constexpr char kCtrlZ = 26;

// An empty line, or one starting with escape, blank, "%", "-" or "@".
bool IsCommentLine(std::string_view line);

// True when a file line of this name reads back as a file line: the name is
// not empty and does not start with a comment character. A file named
// "@NOTE.TXT" (a valid DOS name) cannot be listed in FILES.BBS.
bool ListableName(std::string_view name);

// The most characters a description typed or taken in this session may
// have: 59, 48 with SHOW DATE, 79 with long descriptions (switch U) whatever
// SHOW DATE says.
int DescriptionFieldWidth();

// DOS upper case: a to z become A to Z, every other character is kept.
std::string DosUpperCase(std::string_view text);

// Fills entry from one catalogue line (already cut to CatalogueLineLength()).
// A comment line gives Kind Comment and Text; a file line gives Name (cut to
// CatalogueNameLength(), upper case), Spelling and Description (cut to 80)
// and leaves Kind for the caller, who knows whether the file is there.
void ParseCatalogueLine(std::string_view line, FileEntry& entry);

// The name, then blanks up to and including column 13, then the description.
std::string FileLineOf(std::string_view name, std::string_view description);

// The name a catalogue line carries for a file entry: its Spelling when that
// is its Name in another case, else its Name.
std::string_view WrittenName(const FileEntry& entry);

// True when a name has no DOS 8.3 form: a long file name, under LONG NAMES.
bool IsLongFileName(std::string_view name);

// The name the editor and the export show for a file entry: Name in
// capitals; under LONG NAMES a name with no 8.3 form as its line writes it.
std::string_view ShownName(const FileEntry& entry);

// The line FILES.BBS holds for an entry, without its line end. False for the
// kinds that are not written (Orphan, Transferred, None).
bool CatalogueLineOf(const FileEntry& entry, std::string& line);

}  // namespace kvl
