// The stop after a failed read or write of an open file.
#include "store/fatal_io.h"

#include <cstdlib>

#include "store/export.h"
#include "term/io_error_text.h"
#include "term/shown_text.h"
#include "term/terminal.h"

namespace kvl {

void StopOnFileError(const std::string& label, const std::string& fileName, int ioCode, int exitCode) {
  GotoXY(1, 24);
  ClearEol();
  SetColor(Error);
  Write(label + ControlBytesAsDots(fileName) + IoErrorMessage(ioCode) + "- program stopped ");
  SetColor(Normal);
  WriteLn();
  Terminal& terminal = ActiveTerminal();
  terminal.Flush();
  terminal.Suspend();
  // A stop in the middle of an export leaves nothing of it behind (after
  // the message, which may name the reason of the failure).
  TakeBackExportUnderWay();
  std::exit(exitCode);
}

}  // namespace kvl
