// Running the terminal layer on scripted keys, and the built program as a door
// on pipes, for the screen tests.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <poll.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/screen.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

// Runs screen code in two ways. In-process, a test body works on a remote terminal whose input is
// filled beforehand and whose output lands in a temporary file, returned as one string. Out of
// process, a session forks the built program on three pipes: keys in, output back, and a sync pipe
// whose bytes mark a wait for a key. One drain loop collects the output, notices those waits and
// reaps the program; the session's other calls steer it through shared flags for waiting and
// ended.
extern char** environ;

namespace kvl::test {
namespace {

// ---------------------------------------------------------------- RunWithKeys

bool callerWentAway = false;

// RunOnKeys installs this for the length of a run and clears the flag first, so the flag tells
// about the latest run only.
void RecordCallerGone() { callerWentAway = true; }

// A descriptor that reads the keys and then ends: a pipe when they fit in
// one, otherwise an unlinked temporary file.
int KeyStream(std::string_view keys) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) == 0) {
    int capacity = fcntl(fds[1], F_GETPIPE_SZ);
    // The keys are all written before anyone reads, so a blocking write past the capacity would
    // hang. With a capacity of 65536, 100000 keys ask for a larger pipe; a refused request gives
    // -1 and leads to the file instead.
    if (capacity >= 0 && keys.size() > static_cast<std::size_t>(capacity)) {
      capacity = fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(keys.size()));
    }
    if (capacity >= 0 && keys.size() <= static_cast<std::size_t>(capacity)) {
      std::size_t done = 0;
      while (done < keys.size()) {
        ssize_t n = write(fds[1], keys.data() + done, keys.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      // With the write end closed, the reader gets end of file after the last key instead of
      // blocking.
      close(fds[1]);
      if (done == keys.size()) return fds[0];
    } else {
      close(fds[1]);
    }
    close(fds[0]);
  }
  FILE* file = std::tmpfile();
  if (file == nullptr) std::abort();
  // The duplicate keeps the unlinked file alive after fclose closes the stream's own descriptor.
  int fd = dup(fileno(file));
  std::fclose(file);
  std::size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(fd, keys.data() + done, keys.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  // The writes left the offset at the end; without the rewind the first read would already report
  // the end of the keys.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Rewinds first, because the descriptor shares its offset with whoever wrote the file. An
// interrupted read is retried; any other error ends the text at what was read so far.
std::string ReadAll(int fd) {
  std::string out;
  lseek(fd, 0, SEEK_SET);
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return out;
}

// A packet socket that gives each piece in a read of its own, then ends.
int KeyReads(const std::vector<std::string>& reads) {
  int fds[2];
  // SOCK_SEQPACKET keeps message boundaries, which a pipe would not: the pieces "\x1b" and "[A"
  // arrive as two reads, not as one of three bytes. All pieces are queued before the first read,
  // so together they must fit the socket's buffer.
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
  for (const std::string& piece : reads) {
    if (write(fds[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) std::abort();
  }
  close(fds[1]);
  return fds[0];
}

// Takes over inFd and closes it after the run. The body's output is read back from the capture
// file once the previous terminal is active again.
std::string RunOnKeys(int inFd, const std::function<void()>& body) {
  FILE* capture = std::tmpfile();
  if (capture == nullptr) std::abort();
  const int outFd = fileno(capture);

  const CallerGoneHandler previousHandler = GetCallerGoneHandler();
  const bool previousGone = CallerGone();
  callerWentAway = false;
  SetCallerGoneHandler(&RecordCallerGone);
  std::unique_ptr<Terminal> previous = SwapTerminal(MakeRemoteTerminal(inFd, outFd));

  // Whatever way the body leaves, the old terminal comes back.
  struct Restore {
    std::unique_ptr<Terminal>& previous;
    CallerGoneHandler handler;
    bool gone;
    // The order matters: the flush must reach the scripted terminal while it is still active, and
    // that terminal is destroyed while its descriptors are open and the recording handler is still
    // set. The caller's handler and gone state come back last.
    ~Restore() {
      ActiveTerminal().Flush();
      std::unique_ptr<Terminal> scripted = SwapTerminal(std::move(previous));
      scripted.reset();
      SetCallerGoneHandler(handler);
      SetCallerGoneState(gone);
    }
  };
  {
    Restore restore{previous, previousHandler, previousGone};
    body();
  }

  std::string output = ReadAll(outFd);
  std::fclose(capture);
  close(inFd);
  return output;
}

}  // namespace

std::string RunWithKeys(std::string_view keys, const std::function<void()>& body) {
  return RunOnKeys(KeyStream(keys), body);
}

std::string RunWithKeyReads(const std::vector<std::string>& reads, const std::function<void()>& body) {
  return RunOnKeys(KeyReads(reads), body);
}

bool CallerWentAway() { return callerWentAway; }

// ---------------------------------------------------------------- ProgramSession

namespace {

// No test may hang: a program that neither writes, waits for a key nor ends
// for this long is taken as hung and killed.
constexpr int kHangGuardMs = 30000;

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Later sources win: the inherited environment, then the additions, then the sync descriptor's
// number, so a test can't override that one. Entries split at the first "=", so "X=a=b" keeps the
// value "a=b". The number holds in the child because fork copies the descriptor table.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& additions, int syncFd) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string text = *entry;
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    merged[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [name, value] : additions) merged[name] = value;
  merged["KVL_KEYWAIT_FD"] = std::to_string(syncFd);
  std::vector<std::string> result;
  for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
  return result;
}

// Follows the shell's convention for signals: a program killed by SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProgramSession::ProgramSession(const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, const std::string& dir) {
  // Writing to a program that has gone then fails with EPIPE, which WriteKeys handles, instead of
  // killing the test process.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2], sync[2];
  // Close-on-exec keeps the parent's ends out of the program. If it inherited the write end of its
  // own input, closing ours in HangUp would not give it end of file.
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0 || pipe2(sync, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    ended_ = true;
    return;
  }
  std::vector<std::string> argStrings;
  argStrings.push_back(KARVEL_BINARY);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into argStrings, which must not change from here until execve.
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = ChildEnvironment(env, sync[1]);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Errors go to a memory file rather than a pipe, so nobody has to drain them while the program
  // runs.
  errorsFd_ = memfd_create("kvl-stderr", MFD_CLOEXEC);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    if (errorsFd_ >= 0) dup2(errorsFd_, STDERR_FILENO);
    fcntl(sync[1], F_SETFD, 0);  // the one descriptor the program keeps
    // _exit skips the exit handlers and stdio buffers copied from the test process. Code 126 means
    // the directory could not be entered, 127 that the program could not be started.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent must drop the child's ends: while it held the output's write end, Drain would not
  // see the output end.
  close(toChild[0]);
  close(fromChild[1]);
  close(sync[1]);
  toChild_ = toChild[1];
  fromChild_ = fromChild[0];
  syncFd_ = sync[0];
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    ended_ = true;
    return;
  }
  // ReadOutput relies on this to stop when the pipe is empty, and WriteKeys to get control back
  // when it is full. The child's ends are separate open files and stay blocking.
  SetNonBlocking(toChild_);
  SetNonBlocking(fromChild_);
  SetNonBlocking(syncFd_);
}

// Closing the key pipe gives a program that is still running end of file; draining then reaps it,
// so no zombie stays behind.
ProgramSession::~ProgramSession() {
  if (!ended_ && pid_ > 0) {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    Drain(false);
  }
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
  if (syncFd_ >= 0) close(syncFd_);
  if (errorsFd_ >= 0) close(errorsFd_);
}

// pread leaves alone the offset that the program shares for its own writes, so this also works
// while it runs, giving the errors so far.
std::string ProgramSession::ErrorOutput() const {
  std::string errors;
  char buffer[4096];
  off_t at = 0;
  for (ssize_t n; errorsFd_ >= 0 && (n = pread(errorsFd_, buffer, sizeof buffer, at)) > 0; at += n) {
    errors.append(buffer, static_cast<std::size_t>(n));
  }
  return errors;
}

// Reads what the program wrote into the output and the screen; true when the
// output is at its end.
static bool ReadOutput(int fd, std::string& output, VtScreen& screen) {
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
      screen.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN only means nothing more for now; end of file and other errors both count as the end.
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

// Runs until the program has ended or, with untilKeyWait, until it waits for a key with its output
// taken in. The end of the output, not of the sync pipe, is what leads to waitpid.
void ProgramSession::Drain(bool untilKeyWait) {
  bool outputEnded = fromChild_ < 0;
  while (!ended_) {
    if (outputEnded) {
      // The program closed its output: it is ending (or has ended).
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      exitCode_ = ExitCodeOf(status);
      ended_ = true;
      break;
    }
    pollfd fds[2] = {{fromChild_, POLLIN, 0}, {syncFd_, POLLIN, 0}};
    // The time limit starts anew with each poll, so it measures silence, not the length of the
    // run. The sync pipe stands second so that the count can leave it out once closed.
    int ready = poll(fds, syncFd_ >= 0 ? 2 : 1, kHangGuardMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      ADD_FAILURE() << "the program neither waits for a key nor ends; killed. Screen:\n" << screen_.Dump();
      kill(pid_, SIGKILL);
      // Sends the next pass to waitpid, which collects the killed program.
      outputEnded = true;
      continue;
    }
    if (fds[0].revents != 0) outputEnded = ReadOutput(fromChild_, output_, screen_);
    if (syncFd_ >= 0 && fds[1].revents != 0) {
      char bytes[64];
      // One read may take several signals together. Without untilKeyWait they are read and
      // dropped, or poll would keep returning at once.
      ssize_t n = read(syncFd_, bytes, sizeof bytes);
      if (n > 0 && untilKeyWait) {
        // The program flushed its output before it signalled the wait.
        if (!outputEnded) outputEnded = ReadOutput(fromChild_, output_, screen_);
        // If the output has ended too, the program is not waiting; the next pass reaps it.
        if (!outputEnded) {
          waiting_ = true;
          return;
        }
      } else if (n == 0) {
        // At its end the pipe would stay ready and make the loop spin, so it is dropped from the
        // poll.
        close(syncFd_);
        syncFd_ = -1;
      }
    }
  }
}

bool ProgramSession::WaitForKeyWait() {
  if (!ended_ && !waiting_) Drain(true);
  return !ended_;
}

// Clears the waiting flag first, since these keys answer that wait. A full pipe makes it read
// output in between, as the program may itself be blocked on writing.
void ProgramSession::WriteKeys(std::string_view keys) {
  waiting_ = false;
  std::size_t done = 0;
  while (done < keys.size() && !ended_ && toChild_ >= 0) {
    ssize_t n = write(toChild_, keys.data() + done, keys.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The program is busy with earlier keys: take its output meanwhile.
      pollfd fds[3] = {{toChild_, POLLOUT, 0}, {fromChild_, POLLIN, 0}, {syncFd_, POLLIN, 0}};
      if (poll(fds, syncFd_ >= 0 ? 3 : 2, kHangGuardMs) <= 0) continue;
      if (fds[1].revents != 0 && ReadOutput(fromChild_, output_, screen_)) Drain(false);
      if (syncFd_ >= 0 && fds[2].revents != 0) {
        char bytes[64];
        // Waits reached midway answer earlier keys, so their signals are discarded.
        ssize_t ignored = read(syncFd_, bytes, sizeof bytes);
        (void)ignored;
      }
      continue;
    }
    break;  // EPIPE: the program has gone
  }
}

// Returns true when the program waits again after taking the keys, false when it has ended.
bool ProgramSession::Send(std::string_view keys) {
  if (ended_) return false;
  // Keys sent before the program first waited would make that first wait
  // look like the answer to them.
  if (!waiting_) Drain(true);
  if (ended_) return false;
  WriteKeys(keys);
  Drain(true);
  return !ended_;
}

void ProgramSession::SendAll(std::string_view keys) { WriteKeys(keys); }

int ProgramSession::HangUp() {
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
  return Wait();
}

int ProgramSession::Signal(int sig) {
  // Once reaped, the process number may belong to another process, so an ended program gets no
  // signal.
  if (pid_ > 0 && !ended_) kill(pid_, sig);
  return Wait();
}

// Sends nothing itself: a program that sits at a key wait with its input open runs into the hang
// guard.
int ProgramSession::Wait() {
  if (!ended_) Drain(false);
  return exitCode_;
}

ProgramResult RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         const std::string& dir, std::string_view keys) {
  ProgramSession session(args, env, dir);
  ProgramResult result;
  // All keys at once, then the link closes; RunProgram never waits for a
  // key wait in between.
  session.SendAll(keys);
  result.exitCode = session.HangUp();
  // Read after HangUp, when the output has been drained to its end.
  result.output = session.Output();
  result.errors = session.ErrorOutput();
  return result;
}

}  // namespace kvl::test
