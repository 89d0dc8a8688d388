// Terminals without a screen, that turn what the program writes into lines of
// plain text: the quiet batch export's (every line that is left is a failure,
// on standard error) and the set-up check's (its report on standard output).
#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include "term/cp437.h"
#include "term/host_details.h"
#include "term/shown_text.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

constexpr char kEscape = 27;

class LineTerminal : public Terminal {
 public:
  explicit LineTerminal(LineSink sink) : sink_(std::move(sink)) {}
  ~LineTerminal() override { EndPendingLine(); }

  void Write(std::string_view bytes) override {
    for (char c : bytes) Take(c);
  }
  // Colours and clearing are nothing on a line of text; moving the cursor
  // starts a new line, as it starts a new message on the screen.
  void SetColors(uint8_t, uint8_t) override {}
  void GotoXY(int, int) override { EndPendingLine(); }
  void ClearScreen() override { EndPendingLine(); }
  void ClearEol() override {}
  // Nothing waits for a key here: every key is Escape.
  uint8_t GetKey() override { return kEscape; }
  bool KeyWaiting() override { return false; }
  // Flushed before the program waits, sleeps or ends: the line so far is out.
  void Flush() override { EndPendingLine(); }

 private:
  // One byte of text: a line end ends the line (CR LF is one end), a
  // backspace takes back the last character, escape sequences and other
  // control bytes are dropped.
  void Take(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (inSequence_) {
      // ESC [ parameters final byte; or ESC and one other byte.
      if (sequenceOpen_ && byte >= 0x20 && byte < 0x40) return;
      if (!sequenceOpen_ && c == '[') {
        sequenceOpen_ = true;
        return;
      }
      inSequence_ = sequenceOpen_ = false;
      return;
    }
    const bool lineFeedAfterCr = c == '\n' && lastWasCr_;
    lastWasCr_ = c == '\r';
    if (c == kEscape) {
      inSequence_ = true;
    } else if (c == '\r' || c == '\n') {
      if (!lineFeedAfterCr) EndLine();
    } else if (c == '\b') {
      if (!line_.empty()) line_.pop_back();
    } else if (byte >= 0x20 && byte != 0x7F) {
      line_ += c;
    }
  }

  void EndLine() {
    sink_(line_);
    line_.clear();
  }
  void EndPendingLine() {
    if (!line_.empty()) EndLine();
  }

  LineSink sink_;
  std::string line_;
  bool lastWasCr_ = false;
  bool inSequence_ = false;
  bool sequenceOpen_ = false;
};

}  // namespace

void WriteAllTo(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the descriptor is gone: there is nobody left to tell
    }
  }
}

std::unique_ptr<Terminal> MakeLineTerminal(LineSink sink) {
  return std::make_unique<LineTerminal>(std::move(sink));
}

// Standard output and error may be a terminal, in a locale that is UTF-8 or
// not: the lines they get show no control of any kind (PrintableLine).
std::unique_ptr<Terminal> MakeQuietTerminal(int errFd) {
  return MakeLineTerminal([errFd, utf8 = LocaleWritesUtf8()](const std::string& line) {
    // Blank lines are the gaps between messages on a screen.
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const std::size_t last = line.find_last_not_of(' ');
    const std::string text = WithHostDetails(line.substr(first, last - first + 1));
    WriteAllTo(errFd, "karvel: " + PrintableLine(text, utf8) + "\n");
  });
}

std::unique_ptr<Terminal> MakeTextTerminal(int outFd) {
  return MakeLineTerminal([outFd, utf8 = LocaleWritesUtf8()](const std::string& line) {
    WriteAllTo(outFd, PrintableLine(line, utf8) + "\n");
  });
}

}  // namespace kvl
