// The area menu: the numbered list of areas, the options line, and the prompt
// that returns an area to edit, an export statement, or quit.
#include "menu/area_menu.h"

#include <algorithm>
#include <vector>

#include "records/settings.h"
#include "platform/drives.h"
#include "platform/free_memory.h"
#include "term/input.h"
#include "menu/temp_area_prompt.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kPromptRow = 22;
constexpr int kAnswerColumn = 70;
constexpr std::size_t kStatementLength = 255;
constexpr int kListCells = 95;  // five to a row on rows 3 to 21

// The options row ends by this column: a longer one would run on into row 25.
constexpr std::size_t kRowWidth = 80;
// The heap figure's units: bytes, then K, M and G of 1024 each.
constexpr int kUnitCount = 4;

// The figure in the given unit (0 bytes, then K, M and G, 1024 each; rounded
// down), in decimal.
std::string FigureText(int64_t bytes, int unit) {
  static constexpr const char* kUnitNames[kUnitCount] = {"", "K", "M", "G"};
  if (bytes < 0) bytes = 0;
  for (int i = 0; i < unit; ++i) bytes /= 1024;
  return std::to_string(bytes) + kUnitNames[unit];
}

void ClearRow(int row) {
  GotoXY(1, row);
  ClearEol();
}

void ShowPrompt() {
  SetColor(Normal);
  ClearRow(kPromptRow);
  Write("enter: <Area #> to edit, <E>xpanded info,");
  Write(" <S>end to a file or <Q>uit  ");
}

// Reads answers at column 70 until one is accepted: a letter, or the number of
// a slot that holds an area (a sysop may fill an empty one with a TEMP area).
void ReadAnswer(AreaTable& areas, uint8_t& choice, int& number) {
  static const KeySet allowed = MakeKeySet({'E', 'Q', 'S'});
  for (;;) {
    GotoXY(kAnswerColumn, kPromptRow);
    ClearEol();
    InputChoice(choice, number, ChoiceQuestion(allowed, 4).Taking(0, areas.LastArea));
    if (number < 0 || areas.HasArea(number)) return;
    if (settings.Sysop) {
      bool added = false;
      AskTempAreaPath(areas, number, added);
      if (added) return;
    }
  }
}

void ShowExpandedInfo(const AreaTable& areas) {
  SetColor(Special);
  ClearRow(kPromptRow);
  GotoXY(15, kPromptRow);
  Write("display info about which area <#> or <Q>uit -> ");
  uint8_t choice = 0;
  int number = -1;
  InputChoice(choice, number, ChoiceQuestion(MakeKeySet({'Q'}), 3).Taking(0, areas.LastArea));
  const AreaRecord* area = areas.Area(number);
  if (area == nullptr) return;
  ClearRow(24);
  ClearRow(23);
  Write(area->Folder());
  WriteLn();
  Write(area->AreaDescription.empty() ? std::string("no description available")
                                      : area->AreaDescription.str());
}

// The two export prompts. True with the statement built; false when the
// operator gave up (Esc or an empty answer at either prompt).
bool AskExport(std::string& statement) {
  SetColor(Special);
  ClearRow(24);
  ClearRow(23);
  ClearRow(kPromptRow);
  Write("Enter, in the desired order,");
  Write(" the Area Numbers to send to a file:");
  WriteLn();
  std::string numbers;
  InputLine(numbers, 79);
  if (numbers == "\x1b") {
    ClearRow(23);
    numbers.clear();
  }
  if (numbers.empty()) return false;

  ClearRow(kPromptRow);
  Write("Enter [path] file name: ");
  std::string name;
  InputLine(name, 64);
  if (!name.empty() && name != "\x1b") {
    statement = "SEND " + numbers + " TO " + dos::WithBackslashes(name);
    if (statement.size() > kStatementLength) statement.resize(kStatementLength);
    return true;
  }
  ClearRow(24);
  ClearRow(23);
  return false;
}

}  // namespace

void ShowAreaList(const AreaTable& areas) {
  SetColor(Normal);
  ClearRow(2);
  ClearRow(3);
  GotoXY(3, 3);
  int listed = 0;
  for (int i = 0; i <= areas.LastArea; ++i) {
    if (areas.HasArea(i)) ++listed;
  }
  int shown = 0;
  for (int i = 0; i <= areas.LastArea; ++i) {
    const AreaRecord* area = areas.Area(i);
    if (area == nullptr) continue;
    ++shown;
    if (shown % 5 == 1) {
      const int row = shown / 5 + 3;
      ClearRow(row);
      ClearRow(row + 1);
      GotoXY(3, row);
    }
    // Rows 3 to 21 hold 95 cells; with more areas the last cell says how many
    // more there are (their numbers still work at the prompt).
    if (shown == kListCells && listed > kListCells) {
      SetColor(Special);
      Write(" +");
      WriteInt(listed - kListCells + 1);
      Write(" more");
      return;
    }
    SetColor(Normal);
    WriteInt(i, 2);
    Write("= ");
    SetColor(area->IsTemp ? MarkedLineNumber : Special);
    Write(area->DirName.str());
    const int blanks = std::max(1, 11 - static_cast<int>(area->DirName.size()));
    Write(std::string(blanks, ' '));
  }
}

std::string OptionWordsLine(int64_t heapBytes) {
  std::vector<std::string> words;
  if (settings.AdoptAll) words.push_back("AutoAdopt");
  words.push_back(settings.Local ? "Local" : "Remote");
  if (settings.NoBak) words.push_back("NoBak");
  if (settings.ShowDate) words.push_back("ShowDate");
  words.push_back(settings.Sysop ? "Sysop" : "AreaMgr");
  if (!settings.UseColor) words.push_back("NoColor");
  words.push_back(std::string("Esc=") + settings.EscChar);
  words.push_back(settings.WriteEof ? "useEOF" : "noEOF");
  if (settings.LongDesc) words.push_back("Long Desc");
  if (settings.LongNames) words.push_back("LongNames");

  // The words two blanks apart with the figure in bytes; when that passes
  // column 80, the words one blank apart; only then the figure in ever
  // larger units (up to G), each tried with both gaps. A line that still
  // does not fit is cut at column 80.
  std::string line;
  for (int unit = 0; unit < kUnitCount; ++unit) {
    for (const char* gap : {"  ", " "}) {
      line.clear();
      for (const std::string& word : words) line += word + gap;
      line += "heap=" + FigureText(heapBytes, unit);
      if (line.size() <= kRowWidth) return line;
    }
  }
  line.resize(kRowWidth);
  return line;
}

void ShowOptionsLine() {
  SetColor(Special);
  ClearRow(23);
  Write("Options: ");
  ClearRow(24);
  Write(OptionWordsLine(dos::LargestFreeBlock()));
}

void AreaMenu(AreaTable& areas, int& area, std::string& statement, bool& quit, int& error) {
  error = 0;
  area = -1;
  SetColor(Normal);
  ClearScreen();
  DrawTitleBar();
  ShowAreaList(areas);
  ShowOptionsLine();
  statement.clear();

  for (;;) {
    ShowPrompt();
    uint8_t choice = 0;
    int number = -1;
    ReadAnswer(areas, choice, number);
    if (number >= 0) {
      area = number;
      return;
    }
    switch (choice) {
      case 'Q':
        quit = true;
        return;
      case 'E':
        ShowExpandedInfo(areas);
        break;
      case 'S':
        if (AskExport(statement)) return;
        statement.clear();
        break;
    }
  }
}

}  // namespace kvl
