// The terminal the program talks to: the local terminal (PC DOS setting) or a
// remote caller on standard input and output. One implementation is chosen at
// start-up; nothing else knows which one runs. The free functions below are
// what every screen uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "records/color_role.h"

namespace kvl {

// Ctrl-L: at a key wait the screen is drawn again (a local terminal that was
// resized sends it too). It is bound to nothing else.
inline constexpr uint8_t kRedrawKey = 12;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Text as it is: characters, backspace (8), bell (7), CR LF.
  virtual void Write(std::string_view bytes) = 0;
  // Makes (fg, bg) the current colours; never called with fg 255.
  virtual void SetColors(uint8_t fg, uint8_t bg) = 0;
  virtual void GotoXY(int col, int row) = 0;
  virtual void ClearScreen() = 0;
  virtual void ClearEol() = 0;
  // Waits for a key (blocking, never spinning); extended keys as 0 + scan code.
  virtual uint8_t GetKey() = 0;
  // True when a key can be read without waiting; never waits.
  virtual bool KeyWaiting() = 0;
  // Puts buffered output on the wire.
  virtual void Flush() = 0;
  // Gives the terminal back in its normal state (before a child process or at
  // exit) and takes it again afterwards.
  virtual void Suspend() {}
  virtual void Resume() {}
};

// Installs the terminal of the run (remote or local, or a test's). Until one
// is installed, output goes nowhere and GetKey gives Escape.
void UseTerminal(std::unique_ptr<Terminal> terminal);
Terminal& ActiveTerminal();
// Installs a terminal and hands back the one it replaces (the screen test
// harness runs a body on a scripted terminal and then puts the old one back).
std::unique_ptr<Terminal> SwapTerminal(std::unique_ptr<Terminal> terminal);

// Output operations.
void SetColor(ColorRole role);
void GotoXY(int col, int row);
void ClearScreen();
void ClearEol();
void DrawTitleBar();
// Text as it is, except for control bytes: a complete colour sequence (ESC [,
// digits and ";", m) goes out, every other control byte (below 32, and 127)
// is shown as "." (texts from files must not reach a terminal with anything
// but colour).
void Write(std::string_view text);
void WriteChar(char c);
// A decimal number right-aligned in width columns (written in full if wider).
void WriteInt(long long value, int width = 0);
// The control bytes the screens write themselves: a line end (CR LF),
// backspaces (the cursor one column back each) and the bell.
void WriteLn();
void WriteBackspaces(int count = 1);
void WriteBell();

// A UTF-8 caller (the UTF8 CALLER setting, switch W, in remote mode): the
// remote terminal converts its output from CP437 to UTF-8 and decodes its
// keys as UTF-8 characters, each one key (key_decoder.h); a key byte of 128
// or more that is not the second half of a PC key pair is then a CP437
// character typed.
bool Utf8Caller();

// Input operations: the keyboard half.
uint8_t GetKey();
bool KeyWaiting();

// The caller is gone (end of input, a link error, SIGHUP). The terminal layer
// calls the handler once, from the key wait or the write that saw it; the
// program's handler writes back what must not be lost and ends the process.
// When no handler ends the process, GetKey returns Escape from then on.
// Installing a terminal starts the caller-gone state afresh.
using CallerGoneHandler = void (*)();
void SetCallerGoneHandler(CallerGoneHandler handler);
CallerGoneHandler GetCallerGoneHandler();
bool CallerGone();
// Called by terminal implementations when they find the caller gone.
void ReportCallerGone();
// Puts the caller-gone state back as it was (the harness, after a body ran on
// its own terminal); never calls the handler.
void SetCallerGoneState(bool gone);

}  // namespace kvl
