// The two long options, --help and --version; every other argument keeps its
// DOS meaning.
#pragma once

namespace kvl {

// True when argv holds --help or --version: the text is printed and exitCode
// is what the program ends with.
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
