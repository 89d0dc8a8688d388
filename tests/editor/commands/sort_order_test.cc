// The order of the descending sort, worked out directly, against the bubble
// sort it stands for: every short row of few keys, and random rows of every
// shape that is rich in equal keys.
#include "editor/commands/sort_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace kvl::test {
namespace {

using Row = std::vector<uint32_t>;  // a key for each place

// The bubble sort as it runs: exchange neighbours whose left key is not
// above the right one, end each pass at its last exchange, stop on a pass
// without exchanges. Returns the places in their final order.
Row BubbleSort(const Row& keys) {
  Row places(keys.size());
  std::iota(places.begin(), places.end(), 0u);
  int m = static_cast<int>(places.size());
  while (m >= 2) {
    bool clean = true;
    int lastSwap = 0;
    for (int j = 1; j <= m - 1; ++j) {
      if (keys[places[j - 1]] <= keys[places[j]]) {
        std::swap(places[j - 1], places[j]);
        clean = false;
        lastSwap = j;
      }
    }
    if (clean) break;
    m = lastSwap;
  }
  return places;
}

Row Computed(const Row& keys) {
  const auto count = static_cast<uint32_t>(keys.size());
  Row ascending(count);
  std::iota(ascending.begin(), ascending.end(), 0u);
  std::stable_sort(ascending.begin(), ascending.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  Row rank(count);
  uint32_t r = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0 && keys[ascending[i]] != keys[ascending[i - 1]]) ++r;
    rank[ascending[i]] = r;
  }
  Row order(count, 0xFFFFFFFFu);
  Row work(ExchangeOrderWorkWords(count), 0xDEADBEEFu);  // no word is read before it is written
  ExchangeOrder(count, ascending.data(), rank.data(), order.data(), work.data());
  return order;
}

std::string Show(const Row& keys) {
  std::string text;
  for (const uint32_t k : keys) text += std::to_string(k) + " ";
  return text;
}

TEST(ExchangeOrderTest, EveryShortRowOfFewKeys) {
  for (uint32_t length = 0; length <= 8; ++length) {
    const uint32_t distinct = length <= 7 ? 4 : 3;
    Row keys(length, 0);
    for (;;) {
      ASSERT_EQ(Computed(keys), BubbleSort(keys)) << Show(keys);
      uint32_t i = 0;  // the next row, counting in base `distinct`
      while (i < length && ++keys[i] == distinct) keys[i++] = 0;
      if (i == length) break;
    }
  }
}

TEST(ExchangeOrderTest, RandomRowsOfEveryShape) {
  std::mt19937 random(20240611u);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 3000; ++round) {
    const uint32_t length = 1 + pick(round < 2500 ? 60 : 400);
    const uint32_t spreads[] = {1, 2, 3, 5, 12, length, 4 * length};
    const uint32_t distinct = std::max(1u, spreads[pick(7)]);
    Row keys(length);
    for (uint32_t& k : keys) k = pick(distinct) * 7 + 3;  // any key values, not only 0..n
    switch (pick(5)) {
      case 0:
        std::sort(keys.begin(), keys.end());
        break;
      case 1:
        std::sort(keys.begin(), keys.end(), std::greater<>());
        break;
      case 2:  // nearly sorted, one way or the other
        std::sort(keys.begin(), keys.end());
        if (pick(2) == 1) std::reverse(keys.begin(), keys.end());
        for (int s = 0; s < 3; ++s) std::swap(keys[pick(length)], keys[pick(length)]);
        break;
      default:
        break;
    }
    ASSERT_EQ(Computed(keys), BubbleSort(keys)) << "round " << round << ": " << Show(keys);
  }
}

// Long rows, among them keys of a few thousand places: their queues are
// built another way than short ones.
TEST(ExchangeOrderTest, LongRows) {
  std::mt19937 random(7u);
  const uint32_t length = 5000;
  Row allEqual(length, 5);
  Row ascending(length), descending(length), twoKeys(length), fewKeys(length), pairs(length);
  for (uint32_t i = 0; i < length; ++i) {
    ascending[i] = i / 3;
    descending[i] = (length - i) / 3;
    twoKeys[i] = static_cast<uint32_t>(random() % 2);
    fewKeys[i] = static_cast<uint32_t>(random() % 4);
    pairs[i] = static_cast<uint32_t>(random() % (length / 2));
  }
  for (const Row* keys : {&allEqual, &ascending, &descending, &twoKeys, &fewKeys, &pairs}) {
    EXPECT_EQ(Computed(*keys), BubbleSort(*keys)) << Show(Row(keys->begin(), keys->begin() + 20));
  }
}

}  // namespace
}  // namespace kvl::test
