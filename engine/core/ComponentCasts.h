// Typed component lookups without a dynamic_cast per component: every class
// that code asks for (GetComponent<T>, Component::As<T>) gets a small query
// id, and every concrete component class a table, filled on first use, of
// where each asked-for class sits inside it, or that it is none. A lookup is
// then one read of that table per component: layout, drawing and the frame
// loop ask "is this a Behaviour / a Graphic / a layout controller" of every
// component of every node, every frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <typeinfo>

namespace engine {

class Component;

namespace detail {

// Query ids are handed out once per asked-for class, from 0 up.
int NextComponentQueryId();

template <class T>
int ComponentQueryId() {
  static const int id = NextComponentQueryId();
  return id;
}

class CastTable {
 public:
  static constexpr int32_t kUnknown = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kNone = kUnknown + 1;

  CastTable() = default;
  ~CastTable();
  CastTable(const CastTable&) = delete;
  CastTable& operator=(const CastTable&) = delete;

  // Byte offset of the queried class inside the concrete one, kNone when it
  // is not one of them, kUnknown when not asked yet.
  int32_t Offset(int query) const {
    if (query < 0 || query >= kChunks * kChunkSize) return kUnknown;
    const Chunk* chunk = _chunks[query / kChunkSize].load(std::memory_order_acquire);
    return chunk ? chunk->offsets[query % kChunkSize].load(std::memory_order_relaxed) : kUnknown;
  }
  void Learn(int query, int32_t offset);

 private:
  static constexpr int kChunkSize = 64;
  static constexpr int kChunks = 64;
  struct Chunk {
    Chunk();
    std::atomic<int32_t> offsets[kChunkSize];
  };
  std::atomic<Chunk*> _chunks[kChunks] = {};
};

// The table of a concrete class, made once per class.
template <class T>
CastTable* CastTableOf() {
  static CastTable table;
  return &table;
}
// The same found by the class's type_info (components made without their
// static type at hand).
CastTable* CastTableFor(const std::type_info& concrete);

}  // namespace detail
}  // namespace engine
