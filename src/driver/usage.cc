// --help, --version, -? and the usage error of an unknown long option. They
// are looked for only before a SEND word, since everything after SEND belongs
// to the export statement.
#include "driver/usage.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "driver/main_flow.h"
#include "term/cp437.h"
#include "term/shown_text.h"

namespace kvl {
namespace {

// Works through argv in two separate passes that share one boundary. TakeRunOptions removes the
// run-changing words in place and reports them as flags, while HandleLongOption only reads argv
// and either prints an answer with an exit code or lets the run go on. Both ask StartsStatement
// where the export statement begins and leave the words from there on alone. Answers go to
// standard output and the usage error to standard error, both through Print.
constexpr std::string_view kUsage =
    "Usage: karvel [switches] [list file or BBS directory] [SEND areas TO file]\n"
    "\n"
    "Keeps the FILES.BBS catalogues of a Fido-style BBS: pick an area, edit its\n"
    "listing, and it is written back on leaving the area.\n"
    "\n"
    "Switches (one letter, optionally after - or /; either case):\n"
    "  A  adopt every orphan file at once      I  edit fields in insert mode\n"
    "  B  no FILES.BAK / DIR.BAK backups       L  local terminal (PC DOS)\n"
    "  C  no sysop rights (check CALLER.SYS)   N  no colours\n"
    "  D  show file dates                      U  long descriptions (79)\n"
    "  H  SYSTEMnn.DAT area files (hex nn)     Z  no Ctrl-Z at end of files\n"
    "\n"
    "List argument: any longer word names an area list file, or the directory\n"
    "  that holds the BBS's system files (FIDO.SYS, SYSTEMnn.BBS/.DAT). DOS\n"
    "  paths (C:\\BBS\\AREAS.LST) and host paths (/srv/bbs/areas.lst) both work.\n"
    "\n"
    "SEND areas TO file: batch export of the listings of the areas named, e.g.\n"
    "  karvel SEND 1 3 TO C:\\LIST.TXT     all areas into one file\n"
    "  karvel SEND 1 3 TO *\\FILES.TXT     FILES.TXT in each area's directory\n"
    "  Every word after SEND belongs to the statement.\n"
    "\n"
    "Environment:\n"
    "  KVLOPT     switches and a list argument read before the command line,\n"
    "             separated by blanks, e.g. KVLOPT=\"L A C:\\FIDO\\AREAS.LST\"\n"
    "  KVLDRIVES  drive letters for host directories, e.g. C=/srv/bbs;D=/mnt/cd\n"
    "             (C: is / when not mapped; other letters exist only if mapped)\n"
    "  karvel.cfg in the start directory holds KEYWORD = value settings.\n"
    "\n"
    "Exit codes:\n"
    "  0  normal end, or a batch export that succeeded\n"
    "  1  start-up could not read the areas (list file, system file, CALLER.SYS),\n"
    "     or karvel.cfg failed to read, or the start directory or a host path\n"
    "     given is on no drive of KVLDRIVES; an area failed to load; a new\n"
    "     FILES.BBS or DIR.BBS could not be created\n"
    "  2  a SYSTEMnn.DAT file failed; writing FILES.BBS or DIR.BBS failed\n"
    "  3  closing FILES.BBS or DIR.BBS failed; SEND without \" TO \" or destination\n"
    "  4  renaming the new DIR.BBS failed; the export file could not be created\n"
    "  5  renaming the new FILES.BBS failed; a per-area export file failed\n"
    "  6  an area of a batch export could not be loaded\n"
    "  8  an area named in SEND was not exported (no such area, or its\n"
    "     directory not found); the other areas were exported\n"
    "  9  --check found something to mend\n"
    "  10 closing the area list file failed   11 closing FIDO.SYS failed\n"
    "  20 the caller is gone (link closed or hung up)\n"
    "  64 an unknown option: a word starting with -- that is none of those below\n"
    "  100 reading a FILES.BBS failed part-way (program stopped with a report)\n"
    "  101 writing an export file failed (program stopped with a report)\n"
    "  143 SIGTERM: ended as at a hang-up, the edited area written back first\n"
    "\n"
    "Long options (before any SEND word):\n"
    "  --quiet    a batch export prints nothing on success; every failure is\n"
    "             one plain line on standard error (for cron)\n"
    "  --check    checks the set-up and changes nothing: karvel.cfg lines that\n"
    "             are ignored and why, the drives, every area with its host\n"
    "             path and its files; exit 0, or 9 when something is amiss\n"
    "  --help     this text (-? too)  --version  the version\n";

constexpr std::string_view kUsageHint = "karvel --help shows the usage";

// Writes by length, since a string_view need not end in a null, and flushes at once so that the
// text is out before the caller goes on to end the program.
void Print(std::string_view text, std::FILE* stream = stdout) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// The long options the program knows; any other word starting with "--" is
// a usage error.
bool IsKnownLongOption(std::string_view arg) {
  // Whole words in lower case only: "--Help" or "--quiet=1" is unknown and ends in the usage
  // error.
  return arg == "--help" || arg == "--version" || arg == "--quiet" || arg == "--check";
}

// True for a word that starts an export statement, as the option reader sees
// it: SEND in either case, perhaps after a "-".
bool StartsStatement(std::string word) {
  // Only one dash is dropped: "-send" matches, but "--send" becomes "-send" and does not.
  if (word.size() > 1 && word[0] == '-') word.erase(0, 1);
  // Keeps the loop below inside the word. Only the first four characters are compared, so "SEND1"
  // starts a statement as well.
  if (word.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != "SEND"[i]) return false;
  }
  return true;
}

}  // namespace

// Closes argv up in place: kept never runs ahead of i, so no word is overwritten before it is
// read. With "karvel --quiet A SEND 1", argc goes from 5 to 4 and argv holds karvel, A, SEND, 1.
RunOptions TakeRunOptions(int& argc, char** argv) {
  RunOptions options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Set before the tests below and never cleared, so a "--quiet" after SEND stays in argv as a
    // word of the statement.
    if (!options.statement && StartsStatement(argv[i])) options.statement = true;
    if (!options.statement && arg == "--quiet") {
      options.quiet = true;
    } else if (!options.statement && arg == "--check") {
      options.check = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  // Clears the slots left over behind the kept words, so that argv[argc] is still null after argc
  // shrinks.
  for (int i = kept; i < argc; ++i) argv[i] = nullptr;
  argc = kept;
  return options;
}

// The first word that decides wins, from left to right: "--bogus --help" gives the usage error,
// not the help. exitCode is written only when the result is true.
bool HandleLongOption(int argc, char** argv, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (StartsStatement(argv[i])) return false;
    if (arg == "--help" || arg == "-?" || arg == "/?") {
      Print(kUsage);
      exitCode = 0;
      return true;
    }
    if (arg == "--version") {
      Print(std::string("KARVEL Version ") + kVersion + "\n");
      exitCode = 0;
      return true;
    }
    // "--quiet" and "--check" pass here, so this works whether or not they are still in argv. A
    // bare "--" counts as unknown; words with a single dash are left for the switches.
    if (arg.starts_with("--") && !IsKnownLongOption(arg)) {
      // The word is the user's own: shown without any control it may hold.
      const std::string line = "karvel: unknown option " + std::string(arg) + "; " + std::string(kUsageHint);
      // The line end is added after the conversion, so it is not part of the text being made
      // printable.
      Print(PrintableLine(line, LocaleWritesUtf8()) + "\n", stderr);
      exitCode = kUsageError;
      return true;
    }
  }
  return false;
}

}  // namespace kvl
