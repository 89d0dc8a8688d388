// What the fault tables of the writers share: every file system call a run
// makes as a point, a failure injected at each, and a run stopped dead at each
// as a crash would stop it (tests/store/write_back_fault_test.cc and the
// transfer's in tests/editor/commands).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "store/catalogue_names.h"
#include "store/store_fixture.h"

namespace kvl {


using dos::FaultOp;
using test::AddEntry;

struct Point {
  FaultOp op;
  int nth;
};

inline constexpr FaultOp kOps[] = {FaultOp::Create, FaultOp::Write,  FaultOp::Fsync,   FaultOp::Close,
                            FaultOp::Rename, FaultOp::Link,   FaultOp::Unlink,  FaultOp::Truncate};

inline const char* OpName(FaultOp op) {
  static const char* names[] = {"create", "write", "fsync", "close", "rename", "link", "unlink", "truncate"};
  return names[static_cast<int>(op)];
}

// The error a failing call gives: a full disk where data goes, an I/O error
// elsewhere.
inline int ErrorFor(FaultOp op) { return op == FaultOp::Create || op == FaultOp::Write ? ENOSPC : EIO; }

inline std::string Trace(const Point& point, const char* how) {
  return std::string(how) + " at " + OpName(point.op) + " #" + std::to_string(point.nth);
}

class WriteBackFaultTest : public test::StoreTest {
 protected:
  // Every call the run makes, one point each, counted on a clean run.
  std::vector<Point> PointsOf(const std::function<void()>& setUp, const std::function<void()>& run) {
    setUp();
    dos::ClearFault();
    run();
    std::vector<Point> points;
    for (FaultOp op : kOps) {
      for (int n = 1; n <= dos::FaultOpCalls(op); ++n) points.push_back({op, n});
    }
    dos::ClearFault();
    return points;
  }

  // Runs body in a child process stopped dead at the point; true when the
  // child was stopped there (the point was reached).
  static bool CrashAt(const Point& point, const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      dos::InjectFault({point.op, point.nth, 0, /*crash=*/true});
      body();
      std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // Loads a folder and returns its lines in a short form; no program file
  // may show up among them.
  std::vector<std::string> ListingOf(const std::string& folder) {
    int result = -1;
    auto listing = Load(folder, result);
    EXPECT_EQ(result, 0) << folder;
    std::vector<std::string> lines;
    for (int i = 1; i <= listing->Count; ++i) {
      const FileEntry& entry = listing->Entry(i);
      EXPECT_FALSE(IsWriterTemporaryName(entry.Name.str())) << entry.Name.str();
      lines.push_back(entry.Kind == EntryKind::Comment ? entry.Text.str()
                                                       : entry.Name.str() + " " + entry.Description.str());
    }
    return lines;
  }

  // The names of a directory that the program made and left: its temporary
  // files (a crash may leave one; it must never be listed) and hidden files.
  std::vector<std::string> Leftovers(const std::string& relative) const {
    std::vector<std::string> left;
    for (const std::string& name : NamesIn(relative)) {
      if (IsWriterTemporaryName(name) || name[0] == '.') left.push_back(name);
    }
    return left;
  }
};

}  // namespace kvl
