// Moves or copies chosen entries and their files into another area.
#pragma once

#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

// The TransferError, shown as "Area Move error N": 0 success, else the step
// that failed.
inline constexpr int kTransferDone = 0;
// A chosen file could not be read (or, without sysop rights, may not be).
inline constexpr int kTransferSourceUnread = 1;
// Its file in the other area could not be made, or the old one there not set
// aside.
inline constexpr int kTransferTargetNotMade = 2;
// Reading the file or writing its copy failed.
inline constexpr int kTransferCopyFailed = 3;
// The copy could not be closed on stable storage, or not take its name.
inline constexpr int kTransferCopyNotFinished = 4;
// The new list of the other area could not be created (or an area is gone).
inline constexpr int kTransferListNotMade = 5;
// The other area's catalogue could not be read, or kept changing.
inline constexpr int kTransferOldListUnread = 6;
// Writing the new list failed.
inline constexpr int kTransferListNotWritten = 7;
// The new list could not be closed on stable storage.
inline constexpr int kTransferListNotClosed = 8;
// The new list was written but could not be renamed to FILES.BBS (it stays
// complete in "$file$.bb$").
inline constexpr int kTransferListNotInPlace = 9;

// Carries the chosen entries of lines first..last (the marked ones, or all
// when byRange) and their files into area target: a copy when keep, else a
// move. On success the moved entries have left the listing; after a failure
// every entry is as it was, except that a moved file already in the target
// directory leaves a Missing entry (a moved orphan leaves none).
int TransferEntries(EditorState& state, int first, int last, int source, int target, bool keep,
                    bool byRange);
// Row 24 in the Error colours: text, "   press any key...", a key.
void ShowErrorLine(const std::string& text);

}  // namespace kvl
