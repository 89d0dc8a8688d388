// Fuzz target: the option words of KVLOPT and of the command line. The input
// is KVLOPT's value, then the command-line parameters, each after a zero
// byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "platform/environment.h"
#include "records/options.h"
#include "records/settings.h"

using namespace kvl;

// Splits the input at zero bytes, passes the first word to ReadOptions through KVLOPT and the rest
// as parameters, then checks the statement and the global settings that come out. Afterwards each
// word goes through OptionWord alone, with no check on the outcome. The variable and the
// parameters are cleared last so that they do not reach the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzTree& tree = fuzz::FuzzTree::Get();
  tree.Reset();

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::size_t start = 0;
  // Even an empty input yields one word, so front() and begin() + 1 below are valid; a trailing
  // zero byte adds an empty word.
  for (;;) {
    const std::size_t end = input.find('\0', start);
    words.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  setenv("KVLOPT", words.front().c_str(), 1);
  dos::SetParameters(std::vector<std::string>(words.begin() + 1, words.end()));

  std::string list, statement;
  ReadOptions(list, statement);
  fuzz::Check(statement.empty() != settings.BatchSend, "a SEND statement and batch mode go together");
  fuzz::Check(statement.empty() || statement.starts_with("SEND"), "a statement starts with its SEND word");
  fuzz::Check(statement.empty() || statement.back() == ' ', "every word of a statement has its blank");
  fuzz::Check(settings.Delay1 >= 0, "the doubled DELAY1 stays a count");
  for (const std::string& word : words) OptionWord(word);

  unsetenv("KVLOPT");
  dos::SetParameters(std::vector<std::string>{});
  return 0;
}
