// Running the command interpreter as a child process and reporting, as DOS
// does, only whether it could be started.
#include "platform/command_interpreter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/lookup_scope.h"
#include "platform/stop_check.h"

namespace kvl::dos {

namespace {

constexpr int kNoMemory = 8;

std::string InterpreterPath() {
  std::string path = GetEnv("COMSPEC");
  if (path.empty()) path = GetEnv("SHELL");
  if (path.empty()) return "/bin/sh";
  // A COMSPEC written as a DOS path ("C:\BIN\BASH") names a file on a drive.
  if (path.size() >= 2 && path[1] == ':') {
    std::string host;
    if (ToHostPath(path, host, false) == 0) return host;
  }
  return path;
}

std::vector<std::string> Arguments(const std::string& interpreter, const std::string& commandLine) {
  std::vector<std::string> args{interpreter};
  std::size_t start = commandLine.find_first_not_of(' ');
  if (start == std::string::npos) return args;
  if (commandLine.size() >= start + 2 && commandLine[start] == '/' &&
      (commandLine[start + 1] == 'c' || commandLine[start + 1] == 'C') &&
      (commandLine.size() == start + 2 || commandLine[start + 2] == ' ')) {
    std::size_t text = commandLine.find_first_not_of(' ', start + 2);
    args.push_back("-c");
    args.push_back(text == std::string::npos ? "" : commandLine.substr(text));
    return args;
  }
  // Any other command line is handed over as blank-separated arguments.
  while (start != std::string::npos) {
    std::size_t end = commandLine.find(' ', start);
    args.push_back(commandLine.substr(start, end - start));
    start = end == std::string::npos ? end : commandLine.find_first_not_of(' ', end);
  }
  return args;
}

int StartError(int execErrno) {
  switch (execErrno) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 2;
    case EACCES:
    case EPERM:
      return 5;
    case ENOEXEC:
      return 11;  // invalid format
    default:
      return kNoMemory;
  }
}

// Runs in the child between fork and exec: no allocation, only plain calls.
[[noreturn]] void RunChild(char* const* argv, int reportFd) {
  // The child gets the signal handling a shell expects, whatever the program set.
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGTSTP}) std::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execvp(argv[0], argv);
  int error = errno;
  ssize_t ignored = write(reportFd, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// How long a child told to end may take before it is killed.
constexpr int kChildEndWaitMs = 500;

// A descriptor that becomes readable when the child has ended, -1 when the
// system has none to give.
int ChildEndFd(pid_t child) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
#else
  (void)child;
  return -1;
#endif
}

// Waits for the child to end. When the program is told to end meanwhile
// (SIGTERM, a hang-up), the child is told too (and killed when it does not
// go within half a second), so that the program's own end is not held up
// by it. True in that case.
bool WaitForChild(pid_t child) {
  bool told = false;
  const int stopFd = StopWatchFd();
  const int childFd = stopFd >= 0 ? ChildEndFd(child) : -1;
  if (childFd >= 0) {
    for (;;) {
      if (!told && StopRequested()) {
        told = true;
        kill(child, SIGTERM);
      }
      pollfd waitFor[2] = {{childFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
      const int ready = poll(waitFor, told ? 1 : 2, told ? kChildEndWaitMs : -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (waitFor[0].revents & POLLIN) != 0) break;
      if (ready == 0) {  // told, and still there
        kill(child, SIGKILL);
        break;
      }
    }
    close(childFd);
  }
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return told;
}

}  // namespace

int RunCommandInterpreter(const std::string& commandLine) {
  std::vector<std::string> args = Arguments(InterpreterPath(), commandLine);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kNoMemory;

  // While the child runs, Ctrl-C and Ctrl-\ at the terminal are for it alone.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    RunChild(argv.data(), report[1]);
  }
  close(report[1]);
  int result = 0;
  bool told = false;
  if (child < 0) {
    result = kNoMemory;
  } else {
    int execErrno = 0;
    ssize_t count;
    do {
      count = read(report[0], &execErrno, sizeof execErrno);
    } while (count < 0 && errno == EINTR);
    if (count == static_cast<ssize_t>(sizeof execErrno)) result = StartError(execErrno);
    told = WaitForChild(child);
    // The command may have changed any directory.
    NoteWaitEnded();
  }
  close(report[0]);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (told) CheckForStop();
  return result;
}

}  // namespace kvl::dos
