// The active terminal, the screen operations every other layer uses, and the
// caller-gone report.
#include "term/terminal.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "records/settings.h"
#include "platform/lookup_scope.h"
#include "records/version.h"
#include "term/shown_text.h"

namespace kvl {
namespace {

// Stands in until start-up installs the real terminal: output goes nowhere and
// every key is Escape, so that nothing can wait for a key that never comes.
class NullTerminal : public Terminal {
 public:
  void Write(std::string_view) override {}
  void SetColors(uint8_t, uint8_t) override {}
  void GotoXY(int, int) override {}
  void ClearScreen() override {}
  void ClearEol() override {}
  uint8_t GetKey() override { return 27; }
  bool KeyWaiting() override { return false; }
  void Flush() override {}
};

struct TerminalState {
  // Never destroyed: the exit hook may still need it after static
  // destructors have run, and a handler that ends the process from inside a
  // terminal call must not pull the terminal away under that call.
  Terminal* active = nullptr;
  CallerGoneHandler handler = nullptr;
  bool gone = false;
  bool exiting = false;
  bool exitHookInstalled = false;
};

TerminalState& State() {
  static TerminalState* state = new TerminalState;
  return *state;
}

Terminal& Fallback() {
  static NullTerminal* fallback = new NullTerminal;
  return *fallback;
}

// At exit the run's output is put on the wire and the terminal is given back
// in its normal state, however the program ends.
void AtExit() {
  TerminalState& state = State();
  state.exiting = true;
  if (state.active != nullptr) {
    state.active->Flush();
    state.active->Suspend();
  }
}

}  // namespace

std::unique_ptr<Terminal> SwapTerminal(std::unique_ptr<Terminal> terminal) {
  TerminalState& state = State();
  if (!state.exitHookInstalled) {
    state.exitHookInstalled = true;
    std::atexit(AtExit);
  }
  std::unique_ptr<Terminal> previous(state.active);
  state.active = terminal.release();
  state.gone = false;
  return previous;
}

void UseTerminal(std::unique_ptr<Terminal> terminal) {
  std::unique_ptr<Terminal> previous = SwapTerminal(std::move(terminal));
  if (previous) previous->Flush();
}

Terminal& ActiveTerminal() {
  Terminal* active = State().active;
  return active != nullptr ? *active : Fallback();
}

void SetColor(ColorRole role) {
  const ColorPair pair = settings.Colors[role & 7];
  if (pair.fg == 255) return;
  ActiveTerminal().SetColors(pair.fg, pair.bg);
}

void GotoXY(int col, int row) { ActiveTerminal().GotoXY(col, row); }
void ClearScreen() { ActiveTerminal().ClearScreen(); }
void ClearEol() { ActiveTerminal().ClearEol(); }

void DrawTitleBar() {
  GotoXY(1, 1);
  SetColor(Border);
  ClearEol();
  GotoXY(16, 1);
  Write("KARVEL Utility  Version ");
  Write(kVersion);
  SetColor(Normal);
}

// Text is filtered here, above every terminal, so that no screen can forget
// it: colour codes pass, every other control byte is shown as ".".
void Write(std::string_view text) {
  if (!HoldsControlBytes(text)) {
    ActiveTerminal().Write(text);
  } else {
    ActiveTerminal().Write(ColorCodesOnly(text));
  }
}

void WriteChar(char c) { Write(std::string_view(&c, 1)); }

void WriteInt(long long value, int width) {
  std::string digits = std::to_string(value);
  if (width > static_cast<int>(digits.size())) digits.insert(0, width - digits.size(), ' ');
  ActiveTerminal().Write(digits);
}

void WriteLn() { ActiveTerminal().Write("\r\n"); }

void WriteBackspaces(int count) {
  if (count > 0) ActiveTerminal().Write(std::string(static_cast<std::size_t>(count), '\b'));
}

void WriteBell() { ActiveTerminal().Write("\a"); }

uint8_t GetKey() {
  const uint8_t key = ActiveTerminal().GetKey();
  // Other programs may have changed the directories meanwhile.
  dos::NoteWaitEnded();
  return key;
}
bool KeyWaiting() { return ActiveTerminal().KeyWaiting(); }

void SetCallerGoneHandler(CallerGoneHandler handler) { State().handler = handler; }
CallerGoneHandler GetCallerGoneHandler() { return State().handler; }
bool CallerGone() { return State().gone; }
void SetCallerGoneState(bool gone) { State().gone = gone; }

void ReportCallerGone() {
  TerminalState& state = State();
  if (state.gone) return;
  state.gone = true;
  // While the process is already ending there is nobody left to tell.
  if (state.exiting) return;
  if (state.handler != nullptr) state.handler();
}

bool Utf8Caller() { return settings.Utf8Callers && !settings.Local; }

}  // namespace kvl
