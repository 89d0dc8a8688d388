// Start-up to the menu prompt with 256 areas (an area list file naming
// C:\FILES\AREA001 ... in capitals, on a tree whose directories are spelled
// in lower case, as a DOS BBS copied to Linux often is), and with 16 and 64
// areas to show the growth. KARVEL runs as a door (keys on standard input,
// the screen on standard output); the time is from the fork to the menu's
// prompt on its output. The floor is a process of the C library alone that
// stats the same directories and ends. The process's resident size at the
// prompt is printed too: it is the process size the memory bench's floor
// counts.
//
// Usage: start_bench [repetitions]   (default 9; medians of paired runs)
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "support/temp_bbs.h"

namespace {

using namespace kvl::bench;

void FloorProcess(const char* program, const std::vector<std::string>& dirs) {
  std::vector<const char*> argv = {program};
  for (const std::string& dir : dirs) argv.push_back(dir.c_str());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execve(program, const_cast<char**>(argv.data()), environ);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Die("the floor process failed");
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  kvl::test::TempBbs bbs;
  std::printf("start_bench: start to the menu prompt, medians of %d paired runs\n", repetitions);
  std::printf("floor: a process of the C library alone that stats each area directory\n");
  PrintHeader("areas");
  for (int areas : {16, 64, 256}) {
    const std::string bbsDir = "bbs" + std::to_string(areas);
    mkdir(bbs.Host(bbsDir).c_str(), 0777);
    mkdir(bbs.Host(bbsDir + "/files").c_str(), 0777);
    std::string list;
    std::vector<std::string> dirs;
    for (int a = 1; a <= areas; ++a) {
      char name[16];
      std::snprintf(name, sizeof name, "%03d", a);
      const std::string host = bbs.Host(bbsDir + "/files/area" + name);
      mkdir(host.c_str(), 0777);
      dirs.push_back(host);
      list += "C:\\" + std::string("BBS") + std::to_string(areas) + "\\FILES\\AREA" + name + " Area number " + name +
              "\r\n";
    }
    WriteWhole(bbs.Host(bbsDir + "/areas.lst"), list);
    const std::string dir = bbs.Host(bbsDir);
    long resident = 0;
    const Paired p = RunPairs(
        repetitions, [] {}, [&] { resident = StartToPrompt(dir, "areas.lst", bbs.DriveMap()); },
        [&] { FloorProcess(KVL_START_FLOOR, dirs); });
    PrintRow(std::to_string(areas), p);
    if (areas == 256) std::printf("KARVEL's resident size at the prompt: %ld KiB\n", resident);
  }
  return 0;
}
