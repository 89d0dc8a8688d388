// The configuration file karvel.cfg: one "KEYWORD = value" setting per line,
// read from the directory the program is started in. The line rules live in
// ApplyConfigLine so that they can be checked line by line without a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/settings.h"

namespace kvl {

// Only this many characters of a karvel.cfg line count.
inline constexpr std::size_t kConfigLineLength = 80;

// The largest NO OF TEMP AREAS value taken: temporary slots are added after
// the BBS's own areas, and area numbers must stay within the menu's answer.
inline constexpr int16_t kMaxTempAreas = 999;

// Reads a number of karvel.cfg: decimal with an optional "+" or "-", or
// hexadecimal after "$". Only the low 16 bits count. False when the text is
// not a number as a whole.
bool ParseConfigNumber(const std::string& text, uint16_t& lowBits);

// The keywords of karvel.cfg, in the order they are tried.
std::vector<std::string> ConfigKeywordNames();

// Applies one line of karvel.cfg to `target`. Comment lines, lines naming no
// keyword and values that do not fit their keyword change nothing.
void ApplyConfigLine(const std::string& line, Settings& target);

// Why a line of karvel.cfg changes nothing: "" for a line that sets its
// keyword, a comment or an empty line; otherwise the reason it is ignored
// ("no keyword at the start of the line", "the value of SYSOP must begin with
// T or F" ...). The set-up check (--check) lists these.
std::string IgnoredConfigLineReason(const std::string& line);

// Applies lines from `nextLine` until it returns false; returns the I/O result
// the source leaves then (0 at the end of the text, a DOS error number when a
// read failed: the lines before it stay applied, nothing after it is read).
int ApplyConfigLines(const std::function<bool(std::string&)>& nextLine, Settings& target);

// Applies karvel.cfg in the current directory to `target`. No file (or one
// that cannot be opened) leaves every setting as it was. Returns 0, or the DOS
// error number of a read that failed in the middle of the file.
int ReadConfigFile(Settings& target);

// Applies karvel.cfg to the program's settings; the result of the read is
// kept for ConfigFileReadError.
void ReadConfigFile();

// 0, or the DOS error number of the read that failed in the middle of
// karvel.cfg during the last ReadConfigFile(). Start-up does not go on with a
// half-read configuration: it shows the error and ends with exit code 1.
int ConfigFileReadError();

}  // namespace kvl
