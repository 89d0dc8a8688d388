// Raw terminal mode with its restore on exit and fatal signals; the SIGHUP
// watch.
#include "term/tty_mode.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/stop_check.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// The modes to give back, in a fixed table that a signal handler can walk.
constexpr int kSlots = 8;
constexpr int kResetMax = 64;

struct Slot {
  std::atomic<bool> used{false};
  int fd = -1;
  termios saved{};
  char reset[kResetMax]{};
  int resetLength = 0;
};

Slot slots[kSlots];

void RestoreSlot(Slot& slot) {
  if (slot.resetLength > 0) {
    ssize_t ignored = write(slot.fd, slot.reset, slot.resetLength);
    (void)ignored;
  }
  tcsetattr(slot.fd, TCSANOW, &slot.saved);
}

void RestoreAll() {
  for (Slot& slot : slots) {
    if (slot.used.load()) RestoreSlot(slot);
  }
}

constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction previousActions[sizeof(kFatalSignals) / sizeof(kFatalSignals[0])];

void OnFatalSignal(int sig) {
  RestoreAll();
  // Hand the signal to whatever was there before (the default: the process
  // ends with it).
  for (std::size_t i = 0; i < sizeof(kFatalSignals) / sizeof(kFatalSignals[0]); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &previousActions[i], nullptr);
  }
  raise(sig);
}

void InstallRestoreHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RestoreAll);
  for (std::size_t i = 0; i < sizeof(kFatalSignals) / sizeof(kFatalSignals[0]); ++i) {
    sigaction(kFatalSignals[i], nullptr, &previousActions[i]);
    // A signal the program was started with ignored stays ignored: catching
    // it would give the terminal back and then carry on in that mode.
    if (previousActions[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(kFatalSignals[i], &action, nullptr);
  }
}

volatile sig_atomic_t hangupSeen = 0;
volatile sig_atomic_t terminationSeen = 0;
int hangupPipe[2] = {-1, -1};

void OnHangup(int sig) {
  if (sig == SIGTERM) terminationSeen = 1;
  hangupSeen = 1;
  int saved = errno;
  ssize_t ignored = write(hangupPipe[1], "h", 1);
  (void)ignored;
  errno = saved;
}

// The end the platform's long work asks for once a hang-up or SIGTERM was
// seen: the caller gone, whose handler ends the program.
void EndAsHungUp() { ReportCallerGone(); }

int resizePipe[2] = {-1, -1};

void OnResize(int) {
  int saved = errno;
  ssize_t ignored = write(resizePipe[1], "r", 1);
  (void)ignored;
  errno = saved;
}

}  // namespace

RawMode::~RawMode() { Leave(); }

bool RawMode::Enter(int fd, const std::string& resetBytes) {
  if (slot_ >= 0) return true;
  termios saved{};
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return false;
  InstallRestoreHooks();
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used.load()) continue;
    Slot& slot = slots[i];
    slot.fd = fd;
    slot.saved = saved;
    slot.resetLength = static_cast<int>(std::min<std::size_t>(resetBytes.size(), kResetMax));
    std::memcpy(slot.reset, resetBytes.data(), slot.resetLength);
    slot.used.store(true);
    slot_ = i;
    break;
  }
  if (slot_ < 0) return false;
  termios raw = saved;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  return true;
}

void RawMode::Leave() {
  if (slot_ < 0) return;
  Slot& slot = slots[slot_];
  RestoreSlot(slot);
  slot.used.store(false);
  slot_ = -1;
}

namespace {

// Takes sig as a hang-up, unless the program was started with it ignored
// and keepIgnored is set.
void CatchAsHangup(int sig, const struct sigaction& action, bool keepIgnored) {
  struct sigaction previous {};
  sigaction(sig, nullptr, &previous);
  if (keepIgnored && previous.sa_handler == SIG_IGN) return;
  sigaction(sig, &action, nullptr);
}

void StartHangupWatch(bool keepIgnoredHangup) {
  static bool started = false;
  if (started) return;
  started = true;
  signal(SIGPIPE, SIG_IGN);
  if (pipe2(hangupPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnHangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  CatchAsHangup(SIGHUP, action, keepIgnoredHangup);
  // A node closed by the BBS or a shutdown: handled as a hang-up, so that
  // what is being edited is written back first. A SIGTERM the program was
  // started with ignored stays ignored.
  CatchAsHangup(SIGTERM, action, true);
  // Long work that never waits for a key or writes (a load, a search) asks
  // too, so that the end comes within a second wherever it is.
  dos::SetStopCheck({&HangupSeen, &EndAsHungUp, &HangupWatchFd});
}

}  // namespace

int HangupWatchFd() {
  StartHangupWatch(/*keepIgnoredHangup=*/false);
  return hangupPipe[0];
}

void WatchForEndSignals() { StartHangupWatch(/*keepIgnoredHangup=*/true); }

int ResizeWatchFd() {
  static bool started = false;
  if (!started) {
    started = true;
    if (pipe2(resizePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
      struct sigaction action {};
      action.sa_handler = OnResize;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(SIGWINCH, &action, nullptr);
    }
  }
  return resizePipe[0];
}

bool HangupSeen() { return hangupSeen != 0; }

bool TerminationSeen() { return terminationSeen != 0; }

}  // namespace kvl
