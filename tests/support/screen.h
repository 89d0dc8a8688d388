// The screen test harness: run the terminal layer (or the whole program) in
// remote mode on a scripted key stream, capture every byte it writes, and let
// libvterm turn the bytes into an 80x25 screen that tests read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::test {

// Keys as a caller types them. Extended keys are 0 followed by the scan code,
// as the program receives them.
std::string Ext(uint8_t scanCode);
inline const std::string kUp = Ext(72), kDown = Ext(80), kLeft = Ext(75), kRight = Ext(77),
                         kPgUp = Ext(73), kPgDn = Ext(81), kHome = Ext(71), kEnd = Ext(79),
                         kIns = Ext(82), kDel = Ext(83), kF1 = Ext(59), kF2 = Ext(60),
                         kF3 = Ext(61), kF4 = Ext(62), kF5 = Ext(63), kF6 = Ext(64);
inline const std::string kEsc = "\x1b", kEnterKey = "\r", kBksp = "\b";

// A cell as the caller's terminal shows it. Colours are ANSI indices 0..7
// (black, red, green, yellow, blue, magenta, cyan, white); -1 is the
// terminal's default colour.
struct Cell {
  char ch = ' ';
  int fg = -1;
  int bg = -1;
  bool bold = false;
};

// An 80x25 terminal emulated by libvterm, in UTF-8 mode. What it is fed is
// the program's remote output: CP437 bytes (an ANSI-BBS caller's terminal,
// the default), or UTF-8 as a UTF-8 caller gets it.
enum class Wire { Cp437, Utf8 };
class VtScreen {
 public:
  explicit VtScreen(Wire wire = Wire::Cp437);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void Feed(std::string_view bytes);
  // Row 1..25 as 80 characters, trailing blanks kept.
  std::string Row(int row) const;
  // Row text without trailing blanks.
  std::string RowTrimmed(int row) const;
  Cell At(int col, int row) const;
  int CursorCol() const;  // 1-based
  int CursorRow() const;  // 1-based
  // The whole screen as rows of text, "|" at the right edge and "^" under
  // the cursor: ready to paste into a test.
  std::string Dump() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// PC colour numbers as the remote caller sees them: the ANSI index of a PC
// colour (1 and 4, 3 and 6 swapped) and whether a PC foreground is bold.
int AnsiOfPc(int pcColor);
bool BoldOfPc(int pcForeground);

// Checks rows first.. of the screen against the expected texts (trailing
// blanks ignored); on a mismatch reports the whole screen dump.
void ExpectRows(const VtScreen& screen, int firstRow, const std::vector<std::string>& rows);

// Installs a remote terminal on a pipe holding `keys` (closed after them, so
// that the caller is gone when they run out) and an output capture, runs body,
// and returns every byte written. The caller-gone handler of the run is
// replaced by one that only records it (see CallerWentAway()).
std::string RunWithKeys(std::string_view keys, const std::function<void()>& body);
// The same with the keys in these reads, one after the other, each a read of
// its own (as a caller's keystrokes arrive), then the end of the input.
std::string RunWithKeyReads(const std::vector<std::string>& reads, const std::function<void()>& body);
bool CallerWentAway();

// The built karvel binary run as a door: its standard input and output are
// pipes, the keys are sent in chunks, and after each chunk the session waits
// until the program is blocked in a key wait (the remote terminal signals that
// on the descriptor named by KVL_KEYWAIT_FD), so that a screen is read at a
// known moment, without sleeps.
class ProgramSession {
 public:
  // args: the program's parameters; env: extra environment (KVLDRIVES ...);
  // dir: the host directory it starts in.
  ProgramSession(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                 const std::string& dir);
  ~ProgramSession();

  // Sends keys and waits until the program waits for the next key, or ends.
  // False when the program ended.
  bool Send(std::string_view keys);
  // Sends keys without waiting for anything (the output is read meanwhile).
  void SendAll(std::string_view keys);
  // Waits for the first key wait (after start-up); false when the program
  // ended instead.
  bool WaitForKeyWait();
  // Closes the link (the caller hangs up) and waits for the program's end.
  int HangUp();
  // Sends the program a signal (SIGTERM: the BBS closes the node) and waits
  // for its end.
  int Signal(int sig);
  // Waits for the program to end by itself; its exit code.
  int Wait();
  const VtScreen& Screen() const { return screen_; }
  const std::string& Output() const { return output_; }
  // What the program wrote on its standard error so far.
  std::string ErrorOutput() const;
  bool Ended() const { return ended_; }

 private:
  void Drain(bool untilKeyWait);
  void WriteKeys(std::string_view keys);
  int pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  int syncFd_ = -1;
  int errorsFd_ = -1;  // the program's standard error, kept in memory
  bool ended_ = false;
  bool waiting_ = false;  // blocked in a key wait since the last keys
  int exitCode_ = -1;
  std::string output_;
  VtScreen screen_;
};

// Runs the binary to its end with all keys given at once; stdin closed after.
struct ProgramResult {
  std::string output;
  std::string errors;  // standard error
  int exitCode = -1;
};
ProgramResult RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         const std::string& dir, std::string_view keys = {});

}  // namespace kvl::test
