// The main block: banner, start-up resolution, then one batch export or the
// loop between the area menu and area runs, and the exit screen.
#include "driver/main_flow.h"

#include <string>
#include <unistd.h>

#include "driver/area_run.h"
#include "driver/caller_gone.h"
#include "driver/setup_check.h"
#include "records/settings.h"
#include "driver/usage.h"
#include "fidosys/startup.h"
#include "menu/area_menu.h"
#include "platform/environment.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"
#include "term/tty_mode.h"

namespace kvl {

int ProgramMain(int argc, char** argv) {
  int longOptionCode = 0;
  if (HandleLongOption(argc, argv, longOptionCode)) return longOptionCode;

  const RunOptions run = TakeRunOptions(argc, argv);
  dos::SetParameters(argc, argv);
  if (run.check) {
    // The check shows no screen and leaves the caller's terminal as it is.
    settings.Quiet = true;
    return RunSetUpCheck();
  }
  // Quiet is for a batch export only: a menu with nothing shown would be of
  // no use to anybody.
  settings.Quiet = run.quiet && run.statement;
  UseTerminal(settings.Quiet ? MakeQuietTerminal(STDERR_FILENO) : MakeRemoteTerminal(STDIN_FILENO, STDOUT_FILENO));
  InstallCallerGoneHandler();
  // A quiet export reads no keys; told to end, it still takes back what it
  // made before it ends.
  if (settings.Quiet) WatchForEndSignals();

  if (!settings.Quiet) {
    Write("KARVEL Version ");
    Write(kVersion);
    WriteLn();
  }

  int errorCode = 0;
  bool quitRequested = false;
  StartState start;
  AreaTable areas;
  std::string statement;
  BeginStartUp();
  ResolveStartup(start, areas, statement, errorCode);
  EndStartUp();
  if (errorCode != 0) {
    // The start-up failure's own code, even when the caller went at its pause.
    ActiveTerminal().Flush();
    return errorCode;
  }
  EndIfCallerGone();

  if (settings.BatchSend) {
    RunArea(-1, areas, statement, errorCode);
  } else {
    while (errorCode == 0 && !quitRequested) {
      int chosenArea = -1;
      AreaMenu(areas, chosenArea, statement, quitRequested, errorCode);
      if (!quitRequested) RunArea(chosenArea, areas, statement, errorCode);
    }
  }

  ShowExitScreen(start);
  ActiveTerminal().Flush();
  ActiveTerminal().Suspend();
  return errorCode;
}

}  // namespace kvl
