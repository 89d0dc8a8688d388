// The floor of a start-up: a process that starts, stats each directory named
// on its command line and ends. Only the C library; built apart from the
// benchmarks so that nothing else is loaded with it.
#include <sys/stat.h>

int main(int argc, char** argv) {
  int missing = 0;
  for (int i = 1; i < argc; ++i) {
    struct stat info;
    if (stat(argv[i], &info) != 0 || !S_ISDIR(info.st_mode)) ++missing;
  }
  return missing == 0 ? 0 : 1;
}
