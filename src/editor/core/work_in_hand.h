// Work a command holds in hand while it waits. A command that leaves the
// listing in a state of its own between two steps (a move or copy with entries
// taken out, a kill with emptied slots) and then shows a question or a
// message, registers how to make the listing whole again. When the caller goes
// at that moment, the write-back first gives that work back, so that what is
// written is a whole listing that loses no line and names no file twice.
#pragma once

#include <functional>

namespace kvl {

// Registers giveBack for as long as the object lives; registrations nest (the
// newest is given back first).
class WorkInHand {
 public:
  explicit WorkInHand(std::function<void()> giveBack);
  ~WorkInHand();
  WorkInHand(const WorkInHand&) = delete;
  WorkInHand& operator=(const WorkInHand&) = delete;

 private:
  friend void GiveBackWorkInHand();
  std::function<void()> giveBack_;
  WorkInHand* outer_;
};

// Gives back every registered piece of work, newest first, each once.
void GiveBackWorkInHand();

}  // namespace kvl
