// The order a descending sort leaves: the final order of a bubble sort of
// neighbours that shrinks its bound to its last exchange and exchanges
// neighbours with equal keys, found without running it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvl {

// Words of work space ExchangeOrder needs for `count` places.
std::size_t ExchangeOrderWorkWords(std::size_t count);

// The places 0..count-1 hold keys; the bubble sort exchanges the neighbours
// at j and j + 1 whenever the key at j is not above the key at j + 1.
// ascending: the places sorted by key, equal keys in the order of their
// places. rank: for each place its key as a number, 0 for the lowest key and
// one more for each next higher key. Writes to order the places as the
// bubble sort leaves them: highest key first, each key's places in the order
// the exchanges leave them. work: ExchangeOrderWorkWords(count) words.
// O(count log count).
void ExchangeOrder(uint32_t count, const uint32_t* ascending, const uint32_t* rank, uint32_t* order,
                   uint32_t* work);

}  // namespace kvl
