// The set-up check: start-up run with nothing shown, each area loaded and
// counted, and the report of it all, every DOS path beside its host path.
#include "driver/setup_check.h"

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "fidosys/startup.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "platform/session_access.h"
#include "platform/unseen_names.h"
#include "platform/text_file.h"
#include "records/config_file.h"
#include "records/settings.h"
#include "records/version.h"
#include "store/catalogue_format.h"
#include "store/listing.h"
#include "store/loader.h"
#include "term/host_details.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

// karvel.cfg lines are read this long, so that a line whose value lies past
// column 80 can be told from one without a value.
constexpr std::size_t kConfigReadLength = 255;
// Ignored lines are quoted up to this many characters.
constexpr std::size_t kQuotedLength = 60;
// Names a sysop cannot see are listed up to this many per kind and area.
constexpr std::size_t kExampleNames = 3;

void Line(const std::string& text) {
  Write(text);
  WriteLn();
}

std::string Plural(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "C:\BBS = /srv/bbs/bbs": a DOS path and the host path behind it (names
// that do not exist as written). A drive that is not mapped has none.
std::string WithHost(const std::string& dosPath) {
  std::string host;
  const int error = dos::ToHostPath(dosPath, host, /*upperCaseNew=*/false);
  if (error == dos::kInvalidDrive || host.empty()) {
    return dosPath + " (drive " + dosPath.substr(0, 2) + " is not mapped by KVLDRIVES)";
  }
  return dosPath + " = " + host;
}

// The lines start-up wrote: in a quiet run only what went wrong. Each line
// without its outer blanks; blank lines dropped.
class Collected {
 public:
  LineSink Sink() {
    return [this](const std::string& line) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) return;
      lines_.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
    };
  }
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

// One area loaded for the count.
struct AreaCount {
  bool loaded = false;
  std::string accessProblem;  // what a session could not do there ("" none)
  dos::UnseenNames unseen;    // files the 8.3 directory search does not show
  int twiceListed = 0;        // catalogue lines naming a file an earlier line names
  std::vector<std::string> twiceListedFirst;
  bool catalogueMissing = false;
  int present = 0;
  int missing = 0;
  int orphans = 0;
  int comments = 0;
  std::vector<std::string> messages;  // the loader's, when it failed
};

AreaCount CountArea(const std::string& folder, Collected& collected) {
  AreaCount count;
  AreaListing listing(settings.MaxFbbsEntries);
  // The count shows the disk as it is: orphans stay orphans.
  const bool adoptAll = settings.AdoptAll;
  settings.AdoptAll = false;
  int result = 0;
  LoadArea(listing, folder, result);
  settings.AdoptAll = adoptAll;
  ActiveTerminal().Flush();
  count.messages = collected.Take();
  std::vector<std::string> catalogues = {"FILES.BBS"};
  if (settings.AreaSource == AreaSourceKind::SystemBbs) catalogues.push_back("DIR.BBS");
  count.accessProblem = dos::SessionAccessProblem(folder, catalogues);
  count.loaded = result == 0;
  count.catalogueMissing = listing.FilesBbsMissing;
  count.unseen = dos::FindUnseenNames(folder, kExampleNames, SearchNameRule());
  std::set<std::string> listed;
  for (int line = 1; count.loaded && line <= listing.Count; ++line) {
    const FileEntry& entry = listing.Entry(line);
    if (entry.Kind == EntryKind::Present || entry.Kind == EntryKind::Missing) {
      const std::string name(std::string_view(entry.Name));
      if (!listed.insert(name).second) {
        ++count.twiceListed;
        if (count.twiceListedFirst.size() < kExampleNames) count.twiceListedFirst.push_back(name);
      }
    }
    switch (entry.Kind) {
      case EntryKind::Present: ++count.present; break;
      case EntryKind::Missing: ++count.missing; break;
      case EntryKind::Orphan: ++count.orphans; break;
      default: ++count.comments; break;
    }
  }
  return count;
}

// What the report counts as to be mended.
struct Problems {
  int notes = 0;  // what is worth knowing but changes no session
  int configLines = 0;
  int unreadConfig = 0;
  int areas = 0;
  int other = 0;
};

void ReportDrives() {
  const std::string map = dos::GetEnv("KVLDRIVES");
  if (map.empty()) {
    Line("Drives: KVLDRIVES is not set, so C: is the host root / and no other drive exists.");
  } else {
    Line("Drives: KVLDRIVES=" + map);
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!dos::DriveExists(letter)) continue;
    const std::string root = std::string(1, letter) + ":\\";
    Line("  " + WithHost(root) + (dos::DirectoryExists(root) ? "" : "  (that directory does not exist)"));
  }
}

// The karvel.cfg of the BBS directory named on the command line that is not
// read, since only the start directory's is.
void ReportUnreadConfig(const StartupReport& report, Problems& problems) {
  if (report.unreadConfig.empty()) return;
  Line("karvel.cfg: " + WithHost(report.unreadConfig) +
       " is NOT read: only the start directory's is (start the program there, or use switch C)");
  problems.unreadConfig = 1;
}

// The system's text for the last failure of a platform call, ": ..." ("" when
// there is none).
std::string HostReason() {
  const int hostError = dos::TakeHostErrno();
  return hostError != 0 ? std::string(": ") + std::strerror(hostError) : "";
}

// startDirectory: where start-up read karvel.cfg from.
void ReportConfig(const std::string& startDirectory, const StartupReport& report, Problems& problems) {
  const std::string path = startDirectory + (startDirectory.back() == '\\' ? "" : "\\") + "karvel.cfg";
  dos::TextReader reader;
  if (!reader.Open(path)) {
    const int error = dos::TakeIoResult();
    if (error == dos::kFileNotFound || error == dos::kPathNotFound) {
      dos::TakeHostErrno();
      Line("karvel.cfg: none found in the start directory " + WithHost(startDirectory) +
           ", so the built-in settings apply.");
    } else {
      // A session takes such a file for none: its settings would not apply.
      const std::string reason = HostReason();
      Line("karvel.cfg: " + WithHost(path) + " cannot be read" + reason + ", so the built-in settings apply.");
      problems.unreadConfig = 1;
    }
    ReportUnreadConfig(report, problems);
    return;
  }
  dos::TakeIoResult();
  std::vector<std::string> ignored;
  std::string text;
  int number = 0;
  while (reader.ReadLine(text, kConfigReadLength)) {
    ++number;
    const std::string reason = IgnoredConfigLineReason(text);
    if (reason.empty()) continue;
    const std::string quoted = text.size() > kQuotedLength ? text.substr(0, kQuotedLength) + "..." : text;
    ignored.push_back("  line " + std::to_string(number) + " ignored: " + quoted);
    ignored.push_back("    " + reason);
  }
  const int readError = dos::TakeIoResult();
  const std::string reason = readError != 0 ? HostReason() : "";
  reader.Close();
  dos::TakeIoResult();
  Line("karvel.cfg: read " + WithHost(path) + ", " + Plural(number, "line", "lines") +
       (readError != 0 ? " read before a read error" + reason : ""));
  for (const std::string& line : ignored) Line(line);
  problems.configLines = static_cast<int>(ignored.size() / 2);
}

void ReportSource(const StartupReport& report) {
  const std::string cur = dos::GetCurrentDir(0);
  dos::TakeIoResult();
  switch (report.listKind) {
    case StartupReport::ListKind::NotFound:
      Line("List argument: " + WithHost(dos::FullDosPath(report.listArgument)) +
           " is neither a file nor a directory.");
      break;
    case StartupReport::ListKind::Directory:
      Line("List argument: the BBS directory " + WithHost(cur));
      break;
    default:
      break;
  }
  switch (settings.AreaSource) {
    case AreaSourceKind::ListFile:
      Line("Areas from: the area list file " + WithHost(dos::FullDosPath(report.listArgument)));
      break;
    case AreaSourceKind::FidoSys:
      Line("Areas from: FIDO.SYS in " + WithHost(cur));
      break;
    case AreaSourceKind::SystemBbs:
      Line("Areas from: the SYSTEMnn.BBS files in " + WithHost(cur) +
           " (the SYSTEMnn.DAT files when those cannot be read)");
      break;
    case AreaSourceKind::SystemDat:
      Line("Areas from: the SYSTEMnn.DAT files in " + WithHost(cur));
      break;
    case AreaSourceKind::Unknown:
      break;
  }
}

std::string Joined(const std::vector<std::string>& names, int count) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text + (count > static_cast<int>(names.size()) ? ", ..." : "");
}

// What the area holds that a sysop cannot see in the editor. Notes, not
// problems: a session works the same.
void ReportUnseen(const AreaCount& count, Problems& problems) {
  const dos::UnseenNames& unseen = count.unseen;
  if (unseen.withoutDosForm > 0) {
    // Counted against the rule the search follows: LONG NAMES takes every
    // name but those with a blank, a control character or one of its
    // refused characters.
    const std::string why =
        settings.LongNames ? " a name LONG NAMES does not take (a blank, a control character or one of \" * / : < > ? \\ |) ("
                           : " no 8.3 name (";
    Line("  not shown: " + Plural(unseen.withoutDosForm, "file has", "files have") + why +
         Joined(unseen.withoutDosFormFirst, unseen.withoutDosForm) + ")");
  }
  if (unseen.caseTwins > 0) {
    Line("  not shown: " + Plural(unseen.caseTwins, "file differs", "files differ") +
         " from another only in case (" + Joined(unseen.caseTwinsFirst, unseen.caseTwins) + ")");
  }
  if (count.twiceListed > 0) {
    Line("  FILES.BBS names " + Plural(count.twiceListed, "file", "files") + " a second time (" +
         Joined(count.twiceListedFirst, count.twiceListed) + "): each later line shows as Missing");
  }
  problems.notes += (unseen.withoutDosForm > 0) + (unseen.caseTwins > 0) + (count.twiceListed > 0);
}

// "1 3 32", or "none".
std::string KeyList(uint32_t keys) {
  std::string text;
  for (int key = 1; key <= 32; ++key) {
    if ((keys & (uint32_t{1} << (key - 1))) != 0) text += (text.empty() ? "" : " ") + std::to_string(key);
  }
  return text.empty() ? "none" : text;
}

// The rights a session has, and with FIDO.SYS and no sysop rights, the
// caller's record and every area their rights hide.
void ReportRights(const StartupReport& report) {
  if (settings.Sysop && report.caller.record != 0) {
    Line("Rights: sysop: the caller in record " + std::to_string(report.caller.record) + " of CALLER.SYS, " +
         report.caller.name + ", has level 7; the DOS command and temporary areas are open");
    return;
  }
  if (settings.Sysop) {
    Line("Rights: sysop (no switch C, SYSOP is not F): the DOS command and temporary areas are open to "
         "whoever runs the session");
    return;
  }
  Line("Rights: no sysop rights (switch C or SYSOP = F): no DOS command, no temporary areas");
  if (settings.AreaSource != AreaSourceKind::FidoSys) {
    Line("  this area source carries no caller rights: every area is offered");
    return;
  }
  if (report.caller.record == 0) return;
  Line("Caller: record " + std::to_string(report.caller.record) + " of CALLER.SYS, " + report.caller.name +
       ", level " + std::to_string(report.caller.privilege) + ", keys " + KeyList(report.caller.keys));
  for (const ReaderNotes::HiddenArea& area : report.hidden) {
    std::vector<std::string> reasons;
    if (area.level > report.caller.privilege) {
      reasons.push_back("level " + std::to_string(area.level) + " (the caller has " +
                        std::to_string(report.caller.privilege) + ")");
    }
    if ((area.keys & ~report.caller.keys) != 0) {
      reasons.push_back("keys " + KeyList(area.keys) + " (the caller lacks " +
                        KeyList(area.keys & ~report.caller.keys) + ")");
    }
    std::string why;
    for (const std::string& reason : reasons) why += (why.empty() ? "" : " and ") + reason;
    Line("  area " + std::to_string(area.slot) + " hidden: " + area.path + " needs " + why);
  }
  if (report.hidden.empty()) Line("  no area is hidden from this caller");
}

void ReportArea(const AreaPathCheck& area, const AreaCount* count, Problems& problems) {
  Line("Area " + std::to_string(area.slot) + ": " + area.path +
       (area.description.empty() ? "" : "  (" + area.description + ")"));
  std::string host;
  if (dos::ToHostPath(area.tested, host, /*upperCaseNew=*/false) == dos::kInvalidDrive || host.empty()) {
    host = "no host directory: drive " + area.tested.substr(0, 2) + " is not mapped by KVLDRIVES";
  }
  if (!area.usable) {
    Line("  " + host + ": " + area.problem + ", the area is not offered");
    ++problems.areas;
    return;
  }
  if (!count->loaded) {
    Line("  " + host + ": found, but the area cannot be loaded");
    for (const std::string& message : count->messages) Line("    " + WithHostDetails(message));
    if (!count->accessProblem.empty()) Line("    as " + dos::RunningUser() + ": " + count->accessProblem);
    ++problems.areas;
    return;
  }
  Line("  " + host + ": found; " + Plural(count->present, "file present", "files present") + ", " +
       Plural(count->missing, "missing", "missing") + ", " + Plural(count->orphans, "orphan", "orphans") +
       (count->catalogueMissing ? " (no FILES.BBS yet)" : ""));
  if (!count->accessProblem.empty()) {
    Line("  a session as " + dos::RunningUser() + " would fail here: " + count->accessProblem);
    ++problems.areas;
  }
  ReportUnseen(*count, problems);
}

// True for the line start-up wrote about an area it took out.
bool IsAreaLine(const std::string& line, const std::vector<AreaPathCheck>& areas) {
  for (const AreaPathCheck& area : areas) {
    if (area.usable) continue;
    if (line == area.path + " " + area.problem || line == area.problem) return true;
  }
  return false;
}

}  // namespace

int RunSetUpCheck() {
  Collected collected;
  UseTerminal(MakeLineTerminal(collected.Sink()));
  StartState start;
  AreaTable areas;
  std::string statement;
  int error = 0;
  StartupReport report;
  ResolveStartup(start, areas, statement, error, &report);
  ActiveTerminal().Flush();
  const std::vector<std::string> startupLines = collected.Take();

  std::vector<AreaCount> counts(report.areas.size());
  for (std::size_t i = 0; i < report.areas.size(); ++i) {
    if (report.areas[i].usable) counts[i] = CountArea(report.areas[i].path, collected);
  }

  UseTerminal(MakeTextTerminal(STDOUT_FILENO));
  Line(std::string("KARVEL Version ") + kVersion + ": set-up check (nothing is changed)");
  Line("Checked as: " + dos::RunningUser() +
       (dos::RunningAsRoot() ? ": root may write where the door's user may not; check as that user"
                       : ", who must be the user the door or cron job runs as"));
  Problems problems;
  if (report.drivesReady) {
    ReportDrives();
    Line("Start directory: " + WithHost(start.StartDirectory.empty() ? dos::GetCurrentDir(0)
                                                                       : start.StartDirectory));
    dos::TakeIoResult();
    const std::string options = dos::GetEnv("KVLOPT");
    Line(options.empty() ? "KVLOPT: not set" : "KVLOPT=" + options);
    // Start-up stops on a karvel.cfg it cannot read before it notes the
    // start directory: the directory it read it from is the current one.
    ReportConfig(start.StartDirectory.empty() ? dos::GetCurrentDir(0) : start.StartDirectory, report, problems);
    dos::TakeIoResult();
    ReportSource(report);
    if (error == 0) ReportRights(report);
  }
  // Start-up's lines about an area are told again with the area below; the
  // others (an unreadable system file, a list argument that names nothing, a
  // list too long) are shown here and count once each.
  std::vector<std::string> otherLines;
  for (const std::string& line : startupLines) {
    if (!IsAreaLine(line, report.areas)) otherLines.push_back(line);
  }
  if (!otherLines.empty()) {
    Line("Start-up reported:");
    for (const std::string& line : otherLines) Line("  " + WithHostDetails(line));
  }
  problems.other = static_cast<int>(otherLines.size());
  for (std::size_t i = 0; i < report.areas.size(); ++i) ReportArea(report.areas[i], &counts[i], problems);
  if (report.drivesReady && error == 0 && report.areas.empty()) Line("No areas.");

  if (error != 0) {
    Line("Result: start-up failed (exit code " + std::to_string(error) + ")");
    return error;
  }
  if (problems.configLines + problems.unreadConfig + problems.areas + problems.other == 0) {
    Line(std::string("Result: no problems found") +
         (problems.notes > 0 ? ", " + Plural(problems.notes, "note", "notes") + " above" : "") + " (exit code 0)");
    return 0;
  }
  std::string summary = "Result: ";
  std::vector<std::string> parts;
  if (problems.configLines > 0) parts.push_back(Plural(problems.configLines, "karvel.cfg line ignored", "karvel.cfg lines ignored"));
  if (problems.unreadConfig > 0) parts.push_back("a karvel.cfg not read");
  if (problems.areas > 0) parts.push_back(Plural(problems.areas, "area not usable", "areas not usable"));
  if (problems.other > 0) parts.push_back(Plural(problems.other, "other start-up message", "other start-up messages"));
  for (std::size_t i = 0; i < parts.size(); ++i) summary += (i == 0 ? "" : ", ") + parts[i];
  Line(summary + " (exit code " + std::to_string(kCheckFoundProblems) + ")");
  return kCheckFoundProblems;
}

}  // namespace kvl
