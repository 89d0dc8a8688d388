// Sort times of one range of 4,000, 16,000 and 32,000 lines, by every key,
// ascending and descending, on three inputs rich in equal keys:
//   shuffled4  each key value standing four times, in a random order (fixed
//              seed);
//   shuffled250 each key value standing 250 times (an area where many files
//              share a date or a size);
//   all equal  every entry alike, so every key is equal everywhere.
// Equal keys are what the descending sort must get right: there neighbours
// with equal keys are exchanged each time a pass meets them.
//
// Beside each sort stands its floor: the work sort(1) does on the same lines
// once they are in memory, a stable sort of the catalogue lines of the same
// entries compared byte by byte, done here in the program. The ratios are
// KARVEL's ascending sort against that floor, and its descending sort
// against its ascending sort of the same lines. Every run of a row is one
// floor, one ascending and one descending sort, so that the three share the
// state of the machine; the medians are reported.
//
// Usage: sort_bench [repetitions]   (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/sort.h"
#include "editor/core/editor_state.h"
#include "records/area_table.h"
#include "store/catalogue_format.h"
#include "store/listing.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kKeys[] = {'N', 'E', 'S', 'F', 'D'};
constexpr int kSizes[] = {4000, 16000, 32000};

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
  std::vector<std::string> lines;  // the catalogue lines of the entries
};

std::vector<Input> MakeInputs(int count) {
  std::vector<int> shuffled(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) shuffled[static_cast<std::size_t>(i)] = i;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20240607u));

  std::vector<Input> inputs = {{"shuffled4", {}, {}}, {"shuffled250", {}, {}}, {"all equal", {}, {}}};
  for (int i = 0; i < count; ++i) {
    inputs[0].entries.push_back(MakeEntry(shuffled[static_cast<std::size_t>(i)] / 4));
    inputs[1].entries.push_back(MakeEntry(shuffled[static_cast<std::size_t>(i)] / 250));
    inputs[2].entries.push_back(MakeEntry(0));
  }
  for (Input& input : inputs) {
    for (const kvl::FileEntry& e : input.entries) {
      std::string line;
      kvl::CatalogueLineOf(e, line);
      input.lines.push_back(line);
    }
  }
  return inputs;
}

// A listing as the loader leaves it: its entries made one after the other,
// in the order of the lines. Restore puts them back in that order before
// each sort, so that every sort starts from the same listing in memory.
class LoadedListing {
 public:
  explicit LoadedListing(const std::vector<kvl::FileEntry>& entries)
      : listing_(static_cast<int>(entries.size())) {
    for (const kvl::FileEntry& e : entries) {
      listing_.Slots[++listing_.Count] = std::make_unique<kvl::FileEntry>(e);
      loaded_.push_back(listing_.Slots[listing_.Count].get());
    }
  }
  kvl::AreaListing& Restore() {
    for (int i = 1; i <= listing_.Count; ++i) listing_.Slots[i].release();
    for (int i = 1; i <= listing_.Count; ++i) listing_.Slots[i].reset(loaded_[i - 1]);
    return listing_;
  }

 private:
  kvl::AreaListing listing_;
  std::vector<kvl::FileEntry*> loaded_;
};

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

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double TimeKarvel(LoadedListing& loaded, kvl::AreaTable& areas, char key, bool descending) {
  kvl::AreaListing& listing = loaded.Restore();
  kvl::EditorState state(listing, areas);
  const auto start = Clock::now();
  const bool sorted = kvl::SortGroups(state, 1, listing.Count, key, descending);
  const double ms = Ms(start);
  if (!sorted) std::abort();
  CheckOrder(listing, key, descending);
  return ms;
}

// sort(1)'s work on the lines in memory: a stable sort of them as bytes.
double TimeFloor(const Input& input) {
  std::vector<std::string_view> lines(input.lines.begin(), input.lines.end());
  const auto start = Clock::now();
  std::stable_sort(lines.begin(), lines.end());
  const double ms = Ms(start);
  if (!std::is_sorted(lines.begin(), lines.end())) std::abort();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  kvl::AreaTable areas;
  areas.Reset(0);

  std::printf("sort_bench: one range of lines, median of %d runs, times in milliseconds\n", repetitions);
  std::printf("floor: a stable sort of the same catalogue lines as bytes (sort(1) in memory)\n");
  std::printf("%6s %-11s %3s | %8s %8s %8s | %9s %8s\n", "lines", "input", "key", "asc", "desc", "floor",
              "asc/floor", "desc/asc");
  for (const int count : kSizes) {
    const std::vector<Input> inputs = MakeInputs(count);
    for (const Input& input : inputs) {
      LoadedListing listing(input.entries);
      for (const char key : kKeys) {
        std::vector<double> floor, ascending, descending;
        for (int r = 0; r < repetitions; ++r) {
          floor.push_back(TimeFloor(input));
          ascending.push_back(TimeKarvel(listing, areas, key, false));
          descending.push_back(TimeKarvel(listing, areas, key, true));
        }
        const double f = Median(floor);
        const double a = Median(ascending);
        const double d = Median(descending);
        std::printf("%6d %-11s %3c | %8.2f %8.2f %8.2f | %9.2f %8.2f\n", count, input.name, key, a, d, f, a / f,
                    d / a);
        std::fflush(stdout);
      }
    }
  }
  std::printf("keys: N name, E extension, S size, F file date, D description date\n");
  return 0;
}
