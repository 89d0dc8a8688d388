// The order of the output operations of the editor's drawing steps, as the
// terminal receives them: colour, cursor position, clearing and text, one
// step after the other. Screens of other commands are compared byte for byte
// with these, so the order is part of what the page drawing promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/command_bar.h"
#include "editor/dispatch/editor.h"
#include "editor/core/help_screen.h"
#include "editor/core/page_display.h"
#include "editor_fixture.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

// Writes each operation down as one word: "Border" for a colour (found by its
// pair), "G5,2" for a cursor position, "E" for clear to the end of the row,
// 'text' for text (adjacent writes joined, as their bytes would be).
class RecordingTerminal : public Terminal {
 public:
  explicit RecordingTerminal(std::vector<std::string>& log) : log_(log) {}
  void Write(std::string_view bytes) override {
    if (bytes.empty()) return;
    if (!log_.empty() && log_.back().front() == '\'') {
      log_.back().insert(log_.back().size() - 1, bytes);
    } else {
      log_.push_back("'" + std::string(bytes) + "'");
    }
  }
  void SetColors(uint8_t fg, uint8_t bg) override {
    static const char* const kNames[] = {"Normal",           "Special",
                                         "Border",           "LineNumber",
                                         "MarkedLineNumber", "SelectedLineNumber",
                                         "MarkedSelectedLineNumber", "Error"};
    for (int role = 0; role < 8; ++role) {
      if (settings.Colors[role].fg == fg && settings.Colors[role].bg == bg) {
        log_.push_back(kNames[role]);
        return;
      }
    }
    log_.push_back("?");
  }
  void GotoXY(int col, int row) override {
    log_.push_back("G" + std::to_string(col) + "," + std::to_string(row));
  }
  void ClearScreen() override { log_.push_back("CLS"); }
  void ClearEol() override { log_.push_back("E"); }
  uint8_t GetKey() override { return 'Q'; }
  bool KeyWaiting() override { return false; }
  void Flush() override {}

 private:
  std::vector<std::string>& log_;
};

class OutputOrderTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // A pair of its own for every role, so that each colour step is named.
    for (int role = 0; role < 8; ++role) settings.Colors[role] = {uint8_t(8 + role), uint8_t(role)};
    NewListing(100);
    Add(CommentLine(" Comment"));
    Add(FileLine(EntryKind::Present, "A.ZIP", 12, "Present file"));
    Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "Missing file"));
    listing->Entry(2).Marked = true;
  }

  // The operations of body run on a state of the listing.
  template <typename Body>
  std::vector<std::string> Record(Body body) {
    std::vector<std::string> log;
    std::unique_ptr<Terminal> old = SwapTerminal(std::make_unique<RecordingTerminal>(log));
    EditorState state(*listing, areas);
    body(state);
    SwapTerminal(std::move(old));
    return log;
  }

  static std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
};

using Ops = std::vector<std::string>;

TEST_F(OutputOrderTest, OneRowAtATime) {
  EXPECT_EQ(Record([](EditorState& s) { DrawLineNumber(s, 1, 2); }),
            (Ops{"G1,2", "LineNumber", "'  1 '"}));
  EXPECT_EQ(Record([](EditorState& s) { DrawLineNumber(s, 2, 3); }),
            (Ops{"G1,3", "MarkedLineNumber", "'  2<'"}));
  EXPECT_EQ(Record([](EditorState& s) { DrawCommentEntry(s, 1, 2); }),
            (Ops{"Normal", "G5,2", "E", "' Comment'"}));
  EXPECT_EQ(Record([](EditorState& s) { DrawFileEntry(s, 2, 3); }),
            (Ops{"Normal", "G5,3", "E", "'A.ZIP             12 Present file'"}));
  EXPECT_EQ(Record([](EditorState& s) { DrawFileEntry(s, 3, 4); }),
            (Ops{"Normal", "G5,4", "E", "'GONE.ZIP     Missing Missing file'"}));
  EXPECT_EQ(Record([](EditorState&) { OpenPromptLine(); }),
            (Ops{"G1,24", "E", "G70,24", "'Esc'", "G1,24"}));
}

TEST_F(OutputOrderTest, CursorHighlight) {
  const Ops shown = Record([](EditorState& s) {
    s.CurrentLine = 2;
    ShowCursor(s);   // CursorHidden starts true
    ShowCursor(s);   // already shown: nothing
    HideCursor(s);
    HideCursor(s);   // already plain: nothing
    s.CurrentLine = 1;
    ShowCursor(s);
  });
  EXPECT_EQ(shown, (Ops{"G1,3", "MarkedSelectedLineNumber", "'  2#'",  //
                        "G1,3", "MarkedLineNumber", "'  2<'",          //
                        "G1,2", "SelectedLineNumber", "'  1*'"}));
}

TEST_F(OutputOrderTest, PageDrawing) {
  const Ops page = Record([](EditorState& s) { DrawPage(s); });
  Ops want = {"G1,2", "Normal",
              "G1,2", "LineNumber", "'  1 '", "Normal", "G5,2", "E", "' Comment'",
              "G1,3", "MarkedLineNumber", "'  2<'", "Normal", "G5,3", "E",
              "'A.ZIP             12 Present file'",
              "G1,4", "LineNumber", "'  3 '", "Normal", "G5,4", "E",
              "'GONE.ZIP     Missing Missing file'"};
  for (int row = 5; row <= 22; ++row) {
    want.push_back("G1," + std::to_string(row));
    want.push_back("E");
  }
  EXPECT_EQ(page, want);

  // A marks-only drawing redraws the numbers and nothing else.
  const Ops numbers = Record([](EditorState& s) {
    s.RedrawEntries = false;
    DrawPage(s);
    EXPECT_TRUE(s.RedrawEntries);
    DrawPage(s);  // RedrawPage is false now: nothing
  });
  Ops wantNumbers = {"G1,2", "Normal", "G1,2", "LineNumber", "'  1 '",
                     "G1,3", "MarkedLineNumber", "'  2<'", "G1,4", "LineNumber", "'  3 '"};
  for (int row = 5; row <= 22; ++row) {
    wantNumbers.push_back("G1," + std::to_string(row));
    wantNumbers.push_back("E");
  }
  EXPECT_EQ(numbers, wantNumbers);
}

TEST_F(OutputOrderTest, StartOfTheRunAndTheRedrawBeforeAKey) {
  // The whole run: Q is the first key.
  const Ops run = Record([](EditorState& s) { RunEditor(s); });
  const std::string header = "C:\\BBS\\UPLOADS     New uploads";
  const Ops start = {"Border", "G1,1", "E", "G" + std::to_string((80 - header.size()) / 2) + ",1",
                     "'" + header + "'", "G1,23", "E", "'" + CommandBar() + "'"};
  const Ops page = Record([](EditorState& s) { DrawPage(s); });
  const Ops redraw = {"G1,2", "SelectedLineNumber", "'  1*'",
                      "Border", "G1,24", "E",
                      "'                     Edit   or   Overwrite the comment '",
                      "Normal", "G79,24"};
  EXPECT_EQ(run, Joined({start, page, redraw}));
}

TEST_F(OutputOrderTest, HelpScreen) {
  const Ops help = Record([](EditorState& s) { ShowHelp(s); });
  ASSERT_GE(help.size(), 45u);
  EXPECT_EQ(help[0], "Normal");
  for (int row = 2; row <= 22; ++row) {
    EXPECT_EQ(help[1 + 2 * (row - 2)], "G1," + std::to_string(row));
    EXPECT_EQ(help[2 + 2 * (row - 2)], "E");
  }
  EXPECT_EQ(help[43], "G1,3");
  EXPECT_EQ(help[help.size() - 2], "G20,20");
  EXPECT_EQ(help.back(), "'press any key to continue ... '");
}

}  // namespace
}  // namespace kvl::test
