// S: sort a range of lines; comment lines travel with the file above them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/core/editor_state.h"

namespace kvl {

void SortEntries(EditorState& state);
// Sorts lines first..last by key (N, E, S, F, D); false when nothing was sorted.
bool SortGroups(EditorState& state, int first, int last, char key, bool descending);
bool InOrder(const FileEntry& a, const FileEntry& b, char key, bool descending);
uint32_t DescriptionDate(std::string_view description);

// Compares two file entries by a sort key (N, E, S, F, D): below 0 when a
// sorts before b, 0 when their keys are equal, above 0 when a sorts after b.
// InOrder(a, b, key, false) is CompareSortKeys(a, b, key) <= 0.
int CompareSortKeys(const FileEntry& a, const FileEntry& b, char key);

// Where the sort takes the memory of its group table and comment lists from.
// Obtain returns nullptr when it cannot give the block; Release gives back a
// block that Obtain gave. Tests install a source that refuses.
struct SortMemory {
  void* (*Obtain)(std::size_t bytes) = nullptr;
  void (*Release)(void* block) = nullptr;
};
// Installs a memory source; one with a null function restores the heap.
void SetSortMemory(const SortMemory& memory);

// The text of the failure to obtain memory, shown on row 24 in the Error
// colours over "Sorting - Please Wait ...".
inline constexpr const char* kSortOutOfMemory =
    " Unable to Sort - Out of Dynamic Memory    press any key ";

}  // namespace kvl
