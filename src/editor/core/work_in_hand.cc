// The registry of work in hand.
#include "editor/core/work_in_hand.h"

#include <utility>

namespace kvl {
namespace {

WorkInHand* innermost = nullptr;

}  // namespace

WorkInHand::WorkInHand(std::function<void()> giveBack) : giveBack_(std::move(giveBack)), outer_(innermost) {
  innermost = this;
}

WorkInHand::~WorkInHand() {
  // Registrations end in the order they began; one that ends early takes the
  // newer ones with it.
  innermost = outer_;
}

void GiveBackWorkInHand() {
  for (WorkInHand* work = innermost; work != nullptr; work = work->outer_) {
    if (work->giveBack_) std::exchange(work->giveBack_, nullptr)();
  }
}

}  // namespace kvl
