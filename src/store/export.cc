// The export of area listings to a text file, driven by a SEND statement.
#include "store/export.h"

#include <memory>
#include <string_view>
#include <vector>

#include "records/options.h"
#include "records/settings.h"
#include "platform/drives.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
#include "store/area_confinement.h"
#include "store/catalogue_format.h"
#include "store/export_format.h"
#include "store/fatal_io.h"
#include "store/loader.h"
#include "term/input.h"
#include "term/shown_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr std::size_t kDestinationLength = 64;

// One run of digits of the statement. value is -1 when the run is too long
// for an area number (it names no area then).
struct AreaNumber {
  int value = -1;
  std::string digits;
};

std::vector<AreaNumber> AreaNumbersOf(std::string_view text) {
  std::vector<AreaNumber> numbers;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    AreaNumber number;
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (value <= 32767) value = value * 10 + (text[i] - '0');
      if (!number.digits.empty() || text[i] != '0') number.digits += text[i];
    }
    if (number.digits.empty()) number.digits = "0";
    number.value = value <= 32767 ? static_cast<int>(value) : -1;
    numbers.push_back(number);
  }
  return numbers;
}

// Where an export may write. No export writes over an area's catalogue or a
// writer's temporary file, by any path (emptying it would lose the area's
// catalogue). Without sysop rights a menu export may only create files
// directly in the directories of the areas offered, judged after links are
// resolved, and never through a link. A batch export is started by whoever
// may already use that shell, and is not limited otherwise.
class Destinations {
 public:
  explicit Destinations(const AreaTable& areas) : confinement_(areas) {}

  bool MayWrite(const std::string& path) const {
    if (confinement_.IsAreaCatalogue(path)) return false;
    if (settings.Sysop || settings.BatchSend) return true;
    return confinement_.Holds(path) && !dos::IsSymbolicLink(path);
  }
  // The path the file is written through: without sysop rights the same
  // file through its area's own folder, so that a directory on the way
  // swapped while the Append-or-Rewrite question waits cannot send it
  // elsewhere (the area's directory is the one held since the start).
  std::string WrittenThrough(const std::string& path) const {
    if (settings.Sysop || settings.BatchSend) return path;
    const std::string inArea = confinement_.InArea(path);
    return inArea.empty() ? path : inArea;
  }
  // Appends go through a link only where links are allowed at all.
  bool AppendFollowsLinks() const { return settings.Sysop || settings.BatchSend; }

 private:
  AreaConfinement confinement_;
};

// Makes the file, or writes a new one in the place of the entry of that
// name (an existing file, or a link itself; never what a link points to).
// Either way the text goes to a hidden file that takes the name only when
// it is complete. A destination given as a host path is made as it was
// spelled; a DOS path's new names are made in capitals.
dos::NewName NamingOf(const std::string& path) {
  return IsHostSpelled(path) ? dos::NewName::AsGiven : dos::NewName::UpperCase;
}

bool CreateOrReplace(dos::TextWriter& out, const std::string& path) {
  return dos::EntryExists(path) ? out.Replace(path) : out.CreateHidden(path, NamingOf(path));
}

// The files one export writes: the single destination, or the per-area files
// (each put in place only when the whole export is complete). A failed or
// stopped export takes back what it made: new files removed, an appended one
// cut back, replaced ones left as they were.
class ExportFiles {
 public:
  ExportFiles() { active_ = this; }
  ~ExportFiles() { active_ = nullptr; }
  ExportFiles(const ExportFiles&) = delete;
  ExportFiles& operator=(const ExportFiles&) = delete;

  dos::TextWriter& Single() { return single_; }
  dos::TextWriter& NewPerAreaFile() {
    perArea_.push_back(std::make_unique<dos::TextWriter>());
    perArea_.back()->HoldPlacement();
    return *perArea_.back();
  }
  // Puts the per-area files in place; false (the I/O result set) when one
  // could not take its name.
  bool PlacePerAreaFiles(std::string& failedName) {
    for (auto& file : perArea_) {
      if (!file->Place()) {
        failedName = file->Name();
        return false;
      }
    }
    perArea_.clear();
    return true;
  }
  void TakeBack() {
    single_.Abort();
    for (auto& file : perArea_) file->Abort();
    perArea_.clear();
  }
  // The export running now (a failed write stops the program from deep
  // inside it).
  static ExportFiles* Active() { return active_; }

 private:
  static inline ExportFiles* active_ = nullptr;
  dos::TextWriter single_;
  std::vector<std::unique_ptr<dos::TextWriter>> perArea_;
};

// Output to the export file; a failed write stops the program, which takes
// back what this export wrote (see ExportFiles, TakeBackExportUnderWay).
void CheckWrite(bool ok, dos::TextWriter& out) {
  int code = dos::TakeIoResult();
  if (ok && code == 0) return;
  if (code == 0) code = dos::kDiskWrite;
  StopOnFileError(" Write error - ", out.Name(), code, kExitWriteError);
}

void PutLine(dos::TextWriter& out, std::string_view line) { CheckWrite(out.WriteLine(line), out); }

void PutEofAndClose(dos::TextWriter& out) {
  if (settings.WriteEof) CheckWrite(out.Write(std::string(1, kCtrlZ)), out);
  CheckWrite(out.Close(), out);
}

void WriteArea(dos::TextWriter& out, int number, const AreaRecord& area, const AreaListing& listing) {
  PutLine(out, ExportHeaderLine(number, area.AreaDescription.str()));
  std::string line;
  for (int n = 1; n <= listing.Count; ++n) {
    const FileEntry& entry = listing.Entry(n);
    if (EndsExport(entry)) break;
    if (ExportNameLineOf(entry, line)) PutLine(out, line);
    if (ExportLineOf(entry, settings.ShowDate, line)) PutLine(out, line);
  }
}

enum class Answer { Append, Rewrite, Escape };

Answer AskAppendOrRewrite() {
  GotoXY(1, 23);
  ClearEol();
  Write("<A>ppend-to, <R>ewrite the file, or ESC ? ");
  for (;;) {
    uint8_t key = GetKey();
    if (key == 0) {
      GetKey();  // the scan code of an extended key is no answer
      continue;
    }
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (key == 'A') return Answer::Append;
    if (key == 'R') return Answer::Rewrite;
    if (key == kEscape) return Answer::Escape;
  }
}

// Opens the single destination file. kExportDone, or the result of the failure;
// escaped is set when the operator chose Escape.
int OpenDestination(const std::string& destination, const Destinations& allowed, dos::TextWriter& out,
                    bool& escaped) {
  escaped = false;
  if (settings.BatchSend) {
    const bool created = allowed.MayWrite(destination) && CreateOrReplace(out, destination);
    if (dos::TakeIoResult() == 0 && created) return kExportDone;
    Write("Batch Send Aborted: Unable to open " + ControlBytesAsDots(destination));
    WriteLn();
    return kExportBatchFileNotMade;
  }
  bool opened = false;
  if (allowed.MayWrite(destination)) {
    const std::string through = allowed.WrittenThrough(destination);
    if (!dos::FileExists(through)) {
      opened = out.CreateHidden(through, NamingOf(destination));
    } else {
      switch (AskAppendOrRewrite()) {
        case Answer::Append:
          opened = out.Append(through, allowed.AppendFollowsLinks());
          if (opened) Write("APPEND");
          break;
        case Answer::Rewrite:
          opened = out.Replace(through);
          if (opened) Write("REWRITE");
          break;
        case Answer::Escape:
          escaped = true;
          return kExportDone;
      }
    }
    opened = dos::TakeIoResult() == 0 && opened;
  }
  if (opened) return kExportDone;
  Write("SEND Aborted: Unable to open " + ControlBytesAsDots(destination));
  WriteLn();
  return kExportMenuFileNotMade;
}

// Loads one area and writes it: to the single file, or (perAreaName not null)
// to a file of its own in the area's directory. kExportDone,
// kExportAreaFileNotMade or kExportAreaNotLoaded.
int ExportArea(int number, const AreaRecord& area, const Destinations& allowed, const std::string* perAreaName,
               ExportFiles& files, AreaListing& listing) {
  const std::string folder = area.Folder();
  dos::TextWriter* perAreaFile = nullptr;
  if (perAreaName != nullptr) {
    const std::string path = folder + *perAreaName;
    perAreaFile = &files.NewPerAreaFile();
    bool created = allowed.MayWrite(path) && CreateOrReplace(*perAreaFile, path);
    created = dos::TakeIoResult() == 0 && created;
    if (!created) {
      WriteLn();
      Write("Send Aborted: unable to open " + area.ParentPath.str() + area.DirName.str() + " " +
            ControlBytesAsDots(*perAreaName));
      WriteLn();
      return kExportAreaFileNotMade;
    }
  }
  dos::TextWriter& out = perAreaFile != nullptr ? *perAreaFile : files.Single();
  // An export is never compared with what it was.
  out.LeaveOutDigest();

  int loaded = 0;
  LoadArea(listing, folder, loaded, LoadFor::Export);
  if (loaded != 0) {
    listing.Clear();
    WriteLn();
    Write("Error " + std::to_string(loaded) + " Filling Area " + std::to_string(number));
    WriteLn();
    return kExportAreaNotLoaded;
  }
  WriteArea(out, number, area, listing);
  listing.Clear();

  if (perAreaName != nullptr) {
    PutEofAndClose(out);
  } else {
    PutLine(out, "");
  }
  return kExportDone;
}

}  // namespace

void ExportAreas(const std::string& statement, const AreaTable& areas, AreaListing& listing, int& result) {
  // The directories above the areas are resolved once for all of them.
  dos::LookupScope scope;
  result = kExportDone;
  GotoXY(1, 23);

  const std::size_t to = statement.find(" TO ");
  if (to == std::string::npos) {
    Write("Unable to Send: TO statement not found");
    WriteLn();
    result = kExportNoDestination;
    return;
  }
  std::string destination = dos::WithBackslashes(statement.substr(to + 4, kDestinationLength));
  // A statement from the command line ends with a blank; no file name does.
  while (!destination.empty() && destination.back() == ' ') destination.pop_back();
  if (destination.empty()) {
    Write("Unable to Send: No Destination file name");
    WriteLn();
    result = kExportNoDestination;
    return;
  }
  const std::vector<AreaNumber> numbers = AreaNumbersOf(to > 5 ? std::string_view(statement).substr(5, to - 5)
                                                               : std::string_view());

  const bool perArea = destination.front() == '*';
  const Destinations allowed(areas);
  ExportFiles files;
  if (perArea) {
    destination.erase(0, 1);
  } else {
    bool escaped = false;
    result = OpenDestination(destination, allowed, files.Single(), escaped);
    if (result != kExportDone || escaped) return;
  }

  // The progress on row 24; a quiet export shows none.
  if (!settings.Quiet) {
    GotoXY(1, 24);
    ClearEol();
    Write("Sending Area ");
    WriteInt(0, 4);
    Write(perArea ? " to *" : " to ");
    Write(ControlBytesAsDots(destination));
  }

  // An area named that is not exported is a result of its own, so that a
  // job exporting nothing never ends as if it had succeeded.
  bool areaSkipped = false;
  for (const AreaNumber& number : numbers) {
    const AreaRecord* area = number.value < 0 ? nullptr : areas.Area(number.value);
    if (area == nullptr) {
      GotoXY(1, 23);
      ClearEol();
      Write(ControlBytesAsDots(number.digits) + " is NOT a valid Area Number");
      areaSkipped = true;
      continue;
    }
    if (!settings.Quiet) {
      GotoXY(14, 24);
      WriteInt(number.value, 4);
      GotoXY(79, 24);
    }
    result = ExportArea(number.value, *area, allowed, perArea ? &destination : nullptr, files, listing);
    if (result != kExportDone) {
      files.TakeBack();
      return;
    }
  }

  if (perArea) {
    std::string failedName;
    if (!files.PlacePerAreaFiles(failedName)) {
      const int code = dos::TakeIoResult();
      StopOnFileError(" Write error - ", failedName, code == 0 ? dos::kAccessDenied : code, kExitWriteError);
    }
  } else {
    PutEofAndClose(files.Single());
  }
  if (areaSkipped) result = kExportAreaNotExported;
}

void TakeBackExportUnderWay() {
  if (ExportFiles* files = ExportFiles::Active()) files->TakeBack();
}

}  // namespace kvl
