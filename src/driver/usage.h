// The long options that answer at once: --help (and -?), --version, and the
// usage error of a word starting with "--" that is no option. Every other
// argument keeps its DOS meaning (a switch letter stays a switch: -h is H).
#pragma once

namespace kvl {

// The exit code of an unknown long option (the usual code of a usage error).
inline constexpr int kUsageError = 64;

// True when argv holds --help, -? (or /?), --version or an unknown long
// option before any SEND word: the usage, the version or a one-line error on
// standard error is printed, and exitCode is what the program ends with.
bool HandleLongOption(int argc, char** argv, int& exitCode);

// The long options that change how a run goes.
struct RunOptions {
  bool quiet = false;      // --quiet
  bool check = false;      // --check
  bool statement = false;  // a SEND word follows on the command line
};
// Takes --quiet and --check out of the parameters (argc adjusted, argv closed
// up behind them), so that the rest keeps its DOS meaning. Like --help they
// count only before a SEND word, after which every word belongs to the
// statement.
RunOptions TakeRunOptions(int& argc, char** argv);

}  // namespace kvl
