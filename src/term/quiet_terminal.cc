// The terminal of a quiet batch export (--quiet, for cron): nothing is shown,
// and every line the program writes goes to standard error as one plain
// line. A quiet run leaves out its banner, progress and exit screen, so what
// is left of its screen output is what went wrong.
#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>

#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

constexpr char kEscape = 27;

class QuietTerminal : public Terminal {
 public:
  explicit QuietTerminal(int errFd) : errFd_(errFd) {}
  ~QuietTerminal() override { EndLine(); }

  void Write(std::string_view bytes) override {
    for (char c : bytes) Take(c);
  }
  // Colours and clearing are nothing on a line of text; moving the cursor
  // starts a new line, as it starts a new message on the screen.
  void SetColors(uint8_t, uint8_t) override {}
  void GotoXY(int, int) override { EndLine(); }
  void ClearScreen() override { EndLine(); }
  void ClearEol() override {}
  // A batch job waits for no key: every key is Escape.
  uint8_t GetKey() override { return kEscape; }
  bool KeyWaiting() override { return false; }
  // Flushed before the program waits, sleeps or ends: the line so far is out.
  void Flush() override { EndLine(); }

 private:
  // One byte of text: line ends end the line, a backspace takes back the
  // last character, escape sequences and other control bytes are dropped.
  void Take(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (inSequence_) {
      // ESC [ parameters final byte; ESC and one other byte.
      if (sequenceOpen_ && byte >= 0x20 && byte < 0x40) return;
      if (!sequenceOpen_ && c == '[') {
        sequenceOpen_ = true;
        return;
      }
      inSequence_ = sequenceOpen_ = false;
      return;
    }
    if (c == kEscape) {
      inSequence_ = true;
      return;
    }
    if (c == '\r' || c == '\n') {
      EndLine();
    } else if (c == '\b') {
      if (!line_.empty()) line_.pop_back();
    } else if (byte >= 0x20 && byte != 0x7F) {
      line_ += c;
    }
  }

  // Writes the line gathered, without its outer blanks, when it holds any
  // text; blank lines (the gaps between messages) are dropped.
  void EndLine() {
    const std::size_t first = line_.find_first_not_of(' ');
    if (first != std::string::npos) {
      const std::size_t last = line_.find_last_not_of(' ');
      Put("karvel: " + line_.substr(first, last - first + 1) + "\n");
    }
    line_.clear();
  }

  void Put(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(errFd_, text.data() + done, text.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;  // standard error is gone: there is nobody left to tell
      }
    }
  }

  int errFd_;
  std::string line_;
  bool inSequence_ = false;
  bool sequenceOpen_ = false;
};

}  // namespace

std::unique_ptr<Terminal> MakeQuietTerminal(int errFd) { return std::make_unique<QuietTerminal>(errFd); }

}  // namespace kvl
