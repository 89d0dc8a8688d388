// Drives the local terminal on its own: draws a small screen, writes each of
// its arguments on row 5 as a text from a file would be written (between
// "<<" and ">>"), then shows the code of every key until q. The terminal
// tests run it under tmux and on a pty.
#include <cstdio>
#include <string>

#include "records/settings.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

int main(int argc, char** argv) {
  std::unique_ptr<kvl::Terminal> local = kvl::MakeLocalTerminal();
  if (!local) {
    std::fprintf(stderr, "no local terminal\n");
    return 2;
  }
  kvl::UseTerminal(std::move(local));
  kvl::SetColor(kvl::Normal);
  kvl::ClearScreen();
  kvl::DrawTitleBar();
  kvl::GotoXY(1, 3);
  kvl::Write("CP437: \xc9\xcd\xbb \xb0\xb1\xb2 \x9b");
  kvl::GotoXY(1, 4);
  kvl::SetColor(kvl::Error);
  kvl::Write("error colours");
  kvl::SetColor(kvl::Normal);
  for (int i = 1; i < argc; ++i) {
    kvl::GotoXY(1, 5);
    kvl::ClearEol();
    kvl::Write("<<");
    kvl::Write(argv[i]);
    kvl::Write(">>");
  }
  kvl::GotoXY(1, 6);
  kvl::Write("keys:");
  for (;;) {
    uint8_t key = kvl::GetKey();
    if (key == 'q') break;
    kvl::Write(" ");
    kvl::WriteInt(key);
  }
  kvl::GotoXY(1, 8);
  kvl::Write("probe done");
  kvl::WriteLn();
  return 0;
}
