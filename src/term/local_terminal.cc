// The operator's own terminal (/dev/tty), driven through the terminfo
// database: its cursor, clear and colour capabilities for output, its key
// sequences (plus the common xterm and Linux console forms) for input. No
// curses screen and no alternate screen: output streams, and what the program
// leaves on the terminal at its end stays there.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "term/ansi_codes.h"
#include "term/cp437.h"
#include "term/key_decoder.h"
#include "term/link_io.h"
#include "term/local_caps.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"
#include "term/terminfo_calls.h"
#include "term/tty_mode.h"

namespace kvl {
namespace {

// A lone ESC with nothing behind it for this long is the Escape key.
constexpr int kLocalEscWaitMs = 50;
// The screen the program draws: a smaller terminal cannot show it.
constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

class LocalTerminal : public Terminal {
 public:
  LocalTerminal(int fd, LocalCaps caps, bool utf8)
      : fd_(fd),
        caps_(std::move(caps)),
        utf8_(utf8),
        output_(fd, link_),
        keys_(fd, caps_.Decoder(), LinkBytes::AsRead, kLocalEscWaitMs, KeyWaitFdFromEnvironment(), link_,
              output_) {
    raw_.Enter(fd_, caps_.Reset());
    keys_.WatchResizes(ResizeWatchFd());
  }
  ~LocalTerminal() override {
    Suspend();
    close(fd_);
  }

  void Write(std::string_view bytes) override {
    output_.Append(utf8_ ? Cp437ToUtf8(bytes) : Cp437ForEightBitTerminal(bytes));
  }
  void SetColors(uint8_t fg, uint8_t bg) override { output_.Append(caps_.Colors(fg, bg)); }
  void GotoXY(int col, int row) override { output_.Append(caps_.GotoXY(col, row)); }
  void ClearScreen() override { output_.Append(caps_.ClearScreen()); }
  void ClearEol() override { output_.Append(caps_.ClearEol()); }
  uint8_t GetKey() override {
    if (!TooSmall()) return keys_.GetKey();
    // Smaller than the screen: one line says so, and the program waits until
    // the terminal is made larger. Keys typed meanwhile are dropped, as what
    // they would do cannot be seen; a resize comes as kRedrawKey.
    while (TooSmall()) {
      ShowTooSmall();
      keys_.GetKey();
      if (link_.gone) return keys_.GetKey();  // Escape, from now on
    }
    output_.Append(caps_.Reset());
    output_.Append(caps_.ClearScreen());
    // Now the screen fits: it is drawn again (WithRedraw).
    return kRedrawKey;
  }
  bool KeyWaiting() override { return keys_.KeyWaiting(); }
  void Flush() override { output_.Flush(); }
  void Suspend() override {
    if (suspended_) return;
    suspended_ = true;
    // The terminal's own colours, and its modes, for whatever comes next.
    output_.Append(caps_.Reset());
    output_.Flush();
    raw_.Leave();
  }
  void Resume() override {
    if (!suspended_) return;
    suspended_ = false;
    raw_.Enter(fd_, caps_.Reset());
  }

 private:
  // The terminal's size, when it can be asked; false when it is large enough
  // or unknown.
  bool TooSmall() {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    cols_ = size.ws_col;
    rows_ = size.ws_row;
    return cols_ < kScreenCols || rows_ < kScreenRows;
  }

  void ShowTooSmall() {
    output_.Append(caps_.Reset());
    output_.Append(caps_.ClearScreen());
    output_.Append(caps_.GotoXY(1, 1));
    output_.Append("Terminal " + std::to_string(cols_) + "x" + std::to_string(rows_) + " is too small: KARVEL needs " +
                   std::to_string(kScreenCols) + "x" + std::to_string(kScreenRows) + ".");
    output_.Flush();
  }

  int fd_;
  int cols_ = 0;
  int rows_ = 0;
  LocalCaps caps_;
  bool utf8_;
  LinkState link_;
  OutputChannel output_;
  KeySource keys_;
  RawMode raw_;
  bool suspended_ = false;
};

}  // namespace

std::unique_ptr<Terminal> MakeLocalTerminal() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  int error = 0;
  const TerminfoCalls* terminfo = LoadedTerminfo();
  if (terminfo == nullptr || terminfo->setupterm(nullptr, fd, &error) != 0 || error != 1) {
    close(fd);
    return nullptr;
  }
  LocalCaps caps = LocalCaps::FromTerminfo();
  if (!caps.DrawsFullScreen()) {
    close(fd);
    return nullptr;
  }
  return WithRedraw(std::make_unique<LocalTerminal>(fd, std::move(caps), LocaleWritesUtf8()));
}

}  // namespace kvl
