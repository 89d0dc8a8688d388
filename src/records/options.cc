// Option reading: karvel.cfg first, then KVLOPT, then the command line, so
// that a later source can only move a setting further in its switch's
// direction.
#include "records/options.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "records/config_file.h"
#include "platform/drives.h"
#include "platform/environment.h"

namespace kvl {
namespace {

std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string hostPathOnNoDrive;
std::vector<std::string> hostSpelled;

// A path given the host's way (/srv/bbs/areas.lst) in the DOS form of the
// drive that holds it; outside every drive it stays as written (onNoDrive is
// then set). Its names keep their case: the exact host name is found first,
// so a host path names the very file it names on the host even beside a name
// that differs only in case.
std::string DosFormOfHostPath(const std::string& hostPath, bool* onNoDrive) {
  std::string dosPath = dos::DosPathOfHost(hostPath);
  if (onNoDrive != nullptr) *onNoDrive = dosPath.empty();
  return dos::WithBackslashes(dosPath.empty() ? hostPath : dosPath);
}

std::string WordOf(const std::string& raw, bool* onNoDrive, bool* hostPath = nullptr) {
  if (onNoDrive != nullptr) *onNoDrive = false;
  if (hostPath != nullptr) *hostPath = false;
  std::string word = raw;
  if (word.size() > 1 && word[0] == '-') {
    word.erase(0, 1);
  } else if (word.size() == 2 && word[0] == '/') {
    word.erase(0, 1);  // "/L": a switch with its prefix
  }
  if (word.size() <= 1) return Capitals(word);  // a switch letter (or nothing)
  if (word[0] == '/') {
    if (hostPath != nullptr) *hostPath = true;
    return DosFormOfHostPath(word, onNoDrive);
  }
  return Capitals(dos::WithBackslashes(word));
}

// The option word of one KVLOPT word or parameter; the first host path on no
// drive is kept for start-up to refuse.
std::string ReadWord(const std::string& raw) {
  bool onNoDrive = false;
  bool hostPath = false;
  std::string word = WordOf(raw, &onNoDrive, &hostPath);
  if (onNoDrive && hostPathOnNoDrive.empty()) hostPathOnNoDrive = raw;
  if (hostPath && !onNoDrive) hostSpelled.push_back(word);
  return word;
}

void AddToStatement(std::string& statement, const std::string& word) {
  statement += word;
  statement += ' ';
}

}  // namespace

bool ApplySwitch(char c, Settings& target) {
  switch (c) {
    case 'A': case 'a': target.AdoptAll = true; return true;
    case 'B': case 'b': target.NoBak = true; return true;
    case 'C': case 'c': target.Sysop = false; return true;
    case 'D': case 'd': target.ShowDate = true; return true;
    case 'H': case 'h': target.HexSystemFiles = true; return true;
    case 'I': case 'i': target.EditInsert = true; return true;
    case 'L': case 'l': target.Local = true; return true;
    case 'N': case 'n': target.UseColor = false; return true;
    case 'U': case 'u': target.LongDesc = true; return true;
    case 'W': case 'w': target.Utf8Callers = true; return true;
    case 'Z': case 'z': target.WriteEof = false; return true;
    default: return false;
  }
}

std::string OptionWord(const std::string& raw) { return WordOf(raw, nullptr); }

const std::string& HostPathOnNoDrive() { return hostPathOnNoDrive; }

bool IsHostSpelled(const std::string& dosPath) {
  return std::find(hostSpelled.begin(), hostSpelled.end(), dosPath) != hostSpelled.end();
}

void ReadOptions(std::string& list, std::string& statement) {
  list.clear();
  statement.clear();
  hostPathOnNoDrive.clear();
  hostSpelled.clear();
  ReadConfigFile();

  // KVLOPT: switches and the list argument; runs of blanks are one separator.
  const std::string variable = dos::GetEnv("KVLOPT").substr(0, kOptionVariableLength);
  std::size_t start = 0;
  while (start < variable.size()) {
    std::size_t end = variable.find(' ', start);
    if (end == std::string::npos) end = variable.size();
    if (end > start) {
      std::string word = ReadWord(variable.substr(start, end - start));
      if (word.size() == 1) {
        ApplySwitch(word[0], settings);
      } else {
        list = word;
      }
    }
    start = end + 1;
  }

  // The command line: after a SEND word every parameter belongs to the
  // statement, switches included.
  for (int i = 1; i <= dos::ParamCount(); ++i) {
    std::string raw = dos::ParamStr(i);
    if (raw.empty()) continue;  // an empty argument ("") names nothing
    std::string word = ReadWord(raw);
    if (!statement.empty()) {
      AddToStatement(statement, word);
    } else if (word.size() == 1) {
      ApplySwitch(word[0], settings);
    } else if (word.starts_with("SEND")) {
      AddToStatement(statement, word);
      settings.BatchSend = true;
    } else {
      list = word;
    }
  }

  if (settings.Local) {
    settings.Delay1 = static_cast<int16_t>(settings.Delay1 > INT16_MAX / 2 ? INT16_MAX : 2 * settings.Delay1);
  }
}

}  // namespace kvl
