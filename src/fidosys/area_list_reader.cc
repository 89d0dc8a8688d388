// Reads the area list file named at start-up.
#include "fidosys/area_list_reader.h"

#include "platform/io_result.h"
#include "platform/text_file.h"
#include "term/terminal.h"

namespace kvl {

AreaListLine ParseAreaListLine(std::string line) {
  for (char& c : line) {
    if (c == '\t' || c == ',') c = ' ';
  }
  AreaListLine parsed;
  // The path is what stands before the first blank: a line without a blank,
  // or one that starts with a blank, names no directory. A path followed by
  // a blank alone is an area without description.
  const std::size_t firstBlank = line.find(' ');
  if (firstBlank == std::string::npos || firstBlank == 0) return parsed;
  parsed.path = StoredAreaPath(std::string_view(line).substr(0, firstBlank));
  while (line.size() > 1 && line.back() == ' ') line.pop_back();
  const std::size_t lastBlank = line.rfind(' ');
  if (lastBlank != std::string::npos) {
    parsed.description = line.substr(lastBlank + 1, 70);
    for (char& c : parsed.description) {
      if (c == '_') c = ' ';
    }
  }
  return parsed;
}

namespace {

void ReportTooLarge(const std::string& name) {
  SetColor(Error);
  WriteLine(name + " is too large for an area list: more than " + std::to_string(kAreaListLastArea) +
            " lines of " + std::to_string(kAreaListLineLength) + " characters");
  SetColor(Normal);
}

}  // namespace

void ReadAreaListFile(AreaTable& areas, Settings& /*s*/, const std::string& name, int& error,
                      ReaderNotes* notes, dos::TextReader* opened) {
  WriteProgressLine("Reading " + name);
  error = kReadDone;

  dos::TextReader own;
  dos::TextReader& reader = opened != nullptr && opened->IsOpen() ? *opened : own;
  if (!reader.IsOpen() && !reader.Open(name)) {
    WriteIoErrorLine("", name);
    error = kReadFailed;
    return;
  }
  reader.LeaveOutDigest();
  // A file of more bytes than the table's lines can have is no area list.
  reader.LimitTo(dos::BytesOfLines(kAreaListLastArea, kAreaListLineLength));
  areas.Reset(kAreaListLastArea);
  int lineNumber = 0;
  bool namedPastEnd = false;
  std::string line;
  while (!reader.Eof()) {
    if (!reader.ReadLine(line, kAreaListLineLength)) {
      const int code = dos::TakeIoResult();
      if (code == 0) break;  // the end came after all
      if (reader.TooLarge()) {
        ReportTooLarge(name);
      } else {
        dos::SetIoResult(code);
        WriteIoErrorLine("", name);
      }
      reader.Close();
      dos::TakeIoResult();
      error = kReadFailed;
      return;
    }
    ++lineNumber;
    const AreaListLine parsed = ParseAreaListLine(line);
    if (lineNumber > kAreaListLastArea) {
      if (!parsed.path.empty()) namedPastEnd = true;
      continue;
    }
    if (parsed.path.empty()) continue;
    auto taken = std::make_unique<AreaRecord>();
    taken->ParentPath = parsed.path;
    taken->AreaDescription = parsed.description;
    areas.Slots[lineNumber] = std::move(taken);
    if (notes != nullptr) notes->KeepPath(lineNumber, parsed.path);
  }
  if (reader.TooLarge()) {  // found at the end of a line
    dos::TakeIoResult();
    ReportTooLarge(name);
    reader.Close();
    dos::TakeIoResult();
    error = 1;
    return;
  }
  if (namedPastEnd) {
    WriteLine(name + ": only 256 areas fit, the lines after line 256 are not read");
    if (notes != nullptr) notes->Warned = true;
  }
  if (!reader.Close()) {
    WriteIoErrorLine("", name);
    error = kAreaListCloseFailed;
  }
}

}  // namespace kvl
