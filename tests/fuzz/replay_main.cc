// The fuzz targets without the fuzzer: every input file named on the command
// line (a directory stands for the files in it, in name order) goes once
// through the target's entry point, so that the seeds and every crash input
// ever saved keep being run by the test suite. A missing directory holds no
// inputs; the first path is the seed corpus, which must hold some. A
// property that fails or a crash ends the run as it would end the fuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& given) {
  std::vector<fs::path> inputs;
  std::error_code error;
  if (fs::is_directory(given, error)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(given, error)) {
      const std::string name = entry.path().filename().string();
      // Notes beside the inputs (README.md, .gitkeep) are not inputs.
      if (entry.is_regular_file() && !name.starts_with(".") && !name.ends_with(".md")) {
        inputs.push_back(entry.path());
      }
    }
    std::sort(inputs.begin(), inputs.end());
  } else if (fs::exists(given, error)) {
    inputs.push_back(given);
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  // Every input is found before the first runs: the targets change the
  // current directory, which a relative name would then miss.
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& input : InputsOf(fs::absolute(argv[i]))) inputs.push_back(input);
  }
  if (argc < 2 || InputsOf(fs::absolute(argv[1])).empty()) {
    std::fprintf(stderr, "usage: %s SEED_CORPUS [MORE_INPUTS ...]; the seed corpus must hold inputs\n", argv[0]);
    return 2;
  }
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "cannot read %s\n", input.c_str());
      return 2;
    }
    // Named first, so that the input of a crash is on the output.
    std::fprintf(stderr, "%s\n", input.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
