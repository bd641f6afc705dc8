/*
 * Fills the per-class tables of cast offsets that lookups read without a lock. A table is split
 * into chunks of 64 ids, each allocated when its first id is learned: query 130 lands in chunk 2,
 * entry 2.
 */
#include "engine/core/ComponentCasts.h"

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace engine::detail {

int NextComponentQueryId() {
  static std::atomic<int> next{0};
  return next++;
}

CastTable::Chunk::Chunk() {
  for (auto& o : offsets) o.store(kUnknown, std::memory_order_relaxed);
}

CastTable::~CastTable() {
  for (auto& c : _chunks) delete c.load();
}

void CastTable::Learn(int query, int32_t offset) {
  if (query < 0 || query >= kChunks * kChunkSize) return;  // beyond the table: asked by dynamic_cast each time
  std::atomic<Chunk*>& slot = _chunks[query / kChunkSize];
  Chunk* chunk = slot.load(std::memory_order_acquire);
  if (!chunk) {
    auto fresh = std::make_unique<Chunk>();
    // If another thread installs its chunk first, the exchange fails, chunk receives that one and
    // fresh is freed.
    if (slot.compare_exchange_strong(chunk, fresh.get(), std::memory_order_acq_rel)) chunk = fresh.release();
  }
  // Threads racing on one query store the same offset, so relaxed order is enough.
  chunk->offsets[query % kChunkSize].store(offset, std::memory_order_relaxed);
}

CastTable* CastTableFor(const std::type_info& concrete) {
  static std::mutex mutex;
  static std::map<std::type_index, std::unique_ptr<CastTable>> tables;
  std::lock_guard<std::mutex> lock(mutex);
  auto& table = tables[std::type_index(concrete)];
  if (!table) table = std::make_unique<CastTable>();
  return table.get();
}

}  // namespace engine::detail
