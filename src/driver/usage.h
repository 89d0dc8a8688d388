// The two long options, --help and --version; every other argument keeps its
// DOS meaning.
#pragma once

namespace kvl {

// True when argv holds --help or --version: the text is printed and exitCode
// is what the program ends with.
bool HandleLongOption(int argc, char** argv, int& exitCode);

}  // namespace kvl
