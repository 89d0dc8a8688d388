// How much working memory the program could still obtain, for the "heap="
// figure of the options line.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvl::dos {

// The largest block of memory the program could still obtain, in bytes: the
// smallest of the memory the system reports available (MemAvailable), the room
// left under the process's address-space and data-segment limits, and the room
// left under the memory limit of its control group. Never negative.
int64_t LargestFreeBlock();

// The figures LargestFreeBlock weighs; -1 where a figure is unknown or no
// limit applies; a room that is used up is 0.
struct MemoryFigures {
  int64_t available = -1;         // MemAvailable of /proc/meminfo
  int64_t addressSpaceRoom = -1;  // RLIMIT_AS minus the process's VmSize
  int64_t dataRoom = -1;          // RLIMIT_DATA minus the process's VmData
  int64_t groupRoom = -1;         // the control group's memory limit minus its usage
};

// The smallest known figure; 0 when none is known.
int64_t SmallestKnown(const MemoryFigures& figures);
// A "Name:   1234 kB" field of /proc/meminfo or /proc/self/status, in bytes;
// -1 when the text has no such field.
int64_t KilobyteField(std::string_view text, std::string_view name);

}  // namespace kvl::dos
