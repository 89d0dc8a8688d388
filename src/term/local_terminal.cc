// The operator's own terminal (/dev/tty), driven through the terminfo
// database: its cursor, clear and colour capabilities for output, its key
// sequences (plus the common xterm and Linux console forms) for input. No
// curses screen and no alternate screen: output streams, and what the program
// leaves on the terminal at its end stays there.
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <memory>
#include <string>
#include <term.h>
#include <unistd.h>

#include "term/ansi_codes.h"
#include "term/cp437.h"
#include "term/key_decoder.h"
#include "term/link_io.h"
#include "term/local_caps.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"
#include "term/tty_mode.h"


namespace kvl {
namespace {

// A lone ESC with nothing behind it for this long is the Escape key.
constexpr int kLocalEscWaitMs = 50;

// Whether the user's locale writes UTF-8, asked without changing the
// program's own locale.
bool LocaleIsUtf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset == "UTF-8" || codeset == "utf8";
}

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
  uint8_t GetKey() override { return keys_.GetKey(); }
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
  int fd_;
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
  if (setupterm(nullptr, fd, &error) != 0 || error != 1) {
    close(fd);
    return nullptr;
  }
  LocalCaps caps = LocalCaps::FromTerminfo();
  if (!caps.DrawsFullScreen()) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<LocalTerminal>(fd, std::move(caps), LocaleIsUtf8());
}

}  // namespace kvl
