// What a long session keeps in memory of its own past (clips played, events
// sent) for tests and logs: only the most recent entries, so memory does not
// grow with the length of the session. Past the limit the older half goes at
// once, which keeps an append amortised O(1) and the entries in order.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
void AppendRecent(std::vector<T>& history, T entry, std::size_t limit) {
  if (limit > 0 && history.size() >= limit)
    history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(limit / 2));
  history.push_back(std::move(entry));
}

}  // namespace engine
