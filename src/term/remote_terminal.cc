// The remote caller: keys from one descriptor, text and ANSI sequences to
// another, every byte unchanged; for a UTF-8 caller (Utf8Caller) the text's
// CP437 bytes go out as UTF-8 and the UTF-8 characters typed come in as CP437
// bytes.
#include <memory>

#include "term/ansi_codes.h"
#include "term/cp437.h"
#include "term/key_decoder.h"
#include "term/link_io.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"
#include "term/tty_mode.h"

namespace kvl {
namespace {

// A caller's key sequence may take this long after its ESC to complete.
constexpr int kRemoteEscWaitMs = 100;

class RemoteTerminal : public Terminal {
 public:
  RemoteTerminal(int inFd, int outFd)
      : inFd_(inFd),
        output_(outFd, link_),
        keys_(inFd, KeyDecoder(RemoteKeyTable()), LinkBytes::TelnetFiltered, kRemoteEscWaitMs,
              KeyWaitFdFromEnvironment(), link_, output_) {
    raw_.Enter(inFd_);
  }
  ~RemoteTerminal() override {
    // Gathered text goes out before raw mode is left. Neither descriptor is closed here, so both
    // stay open for the code that passed them in.
    output_.Flush();
    raw_.Leave();
  }

  void Write(std::string_view bytes) override {
    if (Utf8Caller()) {
      output_.Append(Cp437ToUtf8(bytes));
    } else {
      output_.Append(bytes);
    }
  }
  void SetColors(uint8_t fg, uint8_t bg) override { output_.Append(AnsiSetColors(fg, bg)); }
  void GotoXY(int col, int row) override { output_.Append(AnsiGotoXY(col, row)); }
  void ClearScreen() override { output_.Append(kAnsiClearScreen); }
  void ClearEol() override { output_.Append(kAnsiClearEol); }
  // The caller's character set is known once the options are read, after
  // the terminal was made: it is asked at every key.
  uint8_t GetKey() override {
    keys_.DecodeUtf8Characters(Utf8Caller());
    return keys_.GetKey();
  }
  bool KeyWaiting() override {
    keys_.DecodeUtf8Characters(Utf8Caller());
    return keys_.KeyWaiting();
  }
  void Flush() override { output_.Flush(); }
  void Suspend() override {
    output_.Flush();
    wasRaw_ = raw_.Active() || wasRaw_;
    raw_.Leave();
  }
  void Resume() override {
    if (wasRaw_) raw_.Enter(inFd_);
  }

 private:
  int inFd_;
  // Stays declared ahead of output_ and keys_: both are built with a reference to it, and keys_
  // takes output_ as well.
  LinkState link_;
  OutputChannel output_;
  KeySource keys_;
  RawMode raw_;
  bool wasRaw_ = false;
};

}  // namespace

std::unique_ptr<Terminal> MakeRemoteTerminal(int inFd, int outFd) {
  // The wrapper swallows key 12 and repaints, so the class above can return a caller's Ctrl-L like
  // any other key.
  return WithRedraw(std::make_unique<RemoteTerminal>(inFd, outFd));
}

}  // namespace kvl
