// Sort times of one range of 32,000 lines (the largest MAX FBBS ENTRIES):
// every key, ascending and descending, on four inputs:
//   ordered    every key already ascending, no two equal;
//   all equal  every entry alike, so every key is equal everywhere;
//   shuffled   the ordered entries in a random order (fixed seed);
//   shuffled4  shuffled, each key value standing four times.
// Equal keys are what make a descending sort slow: there the neighbours
// with equal keys are exchanged each time a pass meets them, so the order
// the sort ends in is that of the bubble sort itself.
//
// Usage: sort_bench [repetitions] [lines]   (default 3 and 32000; the
// median is reported)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/commands/sort.h"
#include "editor/core/editor_state.h"
#include "records/area_table.h"
#include "store/listing.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kKeys[] = {'N', 'E', 'S', 'F', 'D'};

// The entry of key value v: every key grows with v. Name F00000.000 on, the
// extension growing by one every hundred values; size v; a file date and a
// description date of one day for each value (28 days a month, from 1981 on).
kvl::FileEntry MakeEntry(int v) {
  const int year = 1981 + v / (12 * 28);
  const int month = 1 + v / 28 % 12;
  const int day = 1 + v % 28;
  kvl::FileEntry e;
  e.Kind = kvl::EntryKind::Present;
  char name[16];
  std::snprintf(name, sizeof name, "F%05d.%03d", v % 100000, v / 100 % 1000);
  e.Name = name;
  e.Size = v;
  const uint32_t date = static_cast<uint32_t>((year - 1980) * 512 + month * 32 + day);
  e.FileTime = date << 16;
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d File number %d", month, day, year % 100, v);
  e.Description = text;
  e.DateText = kvl::DateTextOf(e.FileTime);
  return e;
}

struct Input {
  const char* name;
  std::vector<kvl::FileEntry> entries;
};

std::vector<Input> MakeInputs(int lines) {
  std::vector<int> values(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) values[static_cast<std::size_t>(i)] = i;
  std::vector<int> shuffled = values;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20240607u));

  std::vector<Input> inputs = {{"ordered", {}}, {"all equal", {}}, {"shuffled", {}}, {"shuffled4", {}}};
  for (int i = 0; i < lines; ++i) {
    const int s = shuffled[static_cast<std::size_t>(i)];
    inputs[0].entries.push_back(MakeEntry(i));
    inputs[1].entries.push_back(MakeEntry(0));
    inputs[2].entries.push_back(MakeEntry(s));
    inputs[3].entries.push_back(MakeEntry(s / 4));
  }
  return inputs;
}

void Fill(kvl::AreaListing& listing, const std::vector<kvl::FileEntry>& entries) {
  listing.Clear();
  for (const kvl::FileEntry& e : entries) listing.Slots[++listing.Count] = std::make_unique<kvl::FileEntry>(e);
}

// Stops the program when the lines are not in the order asked for.
void CheckOrder(const kvl::AreaListing& listing, char key, bool descending) {
  for (int i = 1; i < listing.Count; ++i) {
    const int c = kvl::CompareSortKeys(listing.Entry(i), listing.Entry(i + 1), key);
    if (descending ? c < 0 : c > 0) {
      std::fprintf(stderr, "sort_bench: lines %d and %d out of order by %c\n", i, i + 1, key);
      std::abort();
    }
  }
}

double MedianMs(int repetitions, kvl::AreaListing& listing, kvl::AreaTable& areas, const Input& input,
                char key, bool descending) {
  std::vector<double> times;
  for (int r = 0; r < repetitions; ++r) {
    Fill(listing, input.entries);
    kvl::EditorState state(listing, areas);
    const auto start = Clock::now();
    const bool sorted = kvl::SortGroups(state, 1, listing.Count, key, descending);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!sorted) std::abort();
    CheckOrder(listing, key, descending);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int lines = argc > 2 ? std::clamp(std::atoi(argv[2]), 2, 32000) : 32000;

  const std::vector<Input> inputs = MakeInputs(lines);
  kvl::AreaTable areas;
  areas.Reset(0);
  kvl::AreaListing listing(lines);

  std::printf("sort_bench: %d lines in one range, median of %d runs, times in milliseconds\n", lines,
              repetitions);
  std::printf("%-10s %-5s |", "input", "order");
  for (const char key : kKeys) std::printf(" %9c", key);
  std::printf("\n");
  for (const Input& input : inputs) {
    for (const bool descending : {false, true}) {
      std::printf("%-10s %-5s |", input.name, descending ? "desc" : "asc");
      for (const char key : kKeys) {
        std::printf(" %9.2f", MedianMs(repetitions, listing, areas, input, key, descending));
        std::fflush(stdout);
      }
      std::printf("\n");
    }
  }
  std::printf("keys: N name, E extension, S size, F file date, D description date\n");
  return 0;
}
