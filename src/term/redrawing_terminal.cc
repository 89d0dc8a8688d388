// The screen drawn again at a key wait: Ctrl-L from the keyboard or the
// caller, and a local terminal that was resized, come to the terminal as the
// key 12; it is never handed on, the whole screen is drawn again from its
// image instead, and the wait goes on. So it works at every key wait of the
// menu and the editor, whatever prompt is on the screen.
#include <memory>
#include <utility>

#include "term/screen_image.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

class RedrawingTerminal : public Terminal {
 public:
  explicit RedrawingTerminal(std::unique_ptr<Terminal> inner) : inner_(std::move(inner)) {}

  void Write(std::string_view bytes) override {
    image_.Write(bytes);
    inner_->Write(bytes);
  }
  void SetColors(uint8_t fg, uint8_t bg) override {
    image_.SetColors(fg, bg);
    inner_->SetColors(fg, bg);
  }
  void GotoXY(int col, int row) override {
    image_.GotoXY(col, row);
    inner_->GotoXY(col, row);
  }
  void ClearScreen() override {
    image_.ClearScreen();
    inner_->ClearScreen();
  }
  void ClearEol() override {
    image_.ClearEol();
    inner_->ClearEol();
  }
  uint8_t GetKey() override {
    for (;;) {
      const uint8_t key = inner_->GetKey();
      // The second code of an extended key is a scan code, never Ctrl-L.
      if (extendedNext_) {
        extendedNext_ = false;
        return key;
      }
      if (key == 0) {
        extendedNext_ = true;
        return key;
      }
      if (key != kRedrawKey || CallerGone()) return key;
      image_.Repaint(*inner_);
    }
  }
  bool KeyWaiting() override { return inner_->KeyWaiting(); }
  void Flush() override { inner_->Flush(); }
  void Suspend() override { inner_->Suspend(); }
  void Resume() override { inner_->Resume(); }

 private:
  std::unique_ptr<Terminal> inner_;
  ScreenImage image_;
  bool extendedNext_ = false;
};

}  // namespace

std::unique_ptr<Terminal> WithRedraw(std::unique_ptr<Terminal> terminal) {
  if (terminal == nullptr) return terminal;
  return std::make_unique<RedrawingTerminal>(std::move(terminal));
}

}  // namespace kvl
