// A class-wide flag whose value belongs to the running engine: a game run has
// one engine, so it is the process's flag there, and every test (a fresh
// engine) starts with it false. Reads and assigns like a bool; without an
// engine it reads false.
//
//   struct IsStartedTag {};
//   static inline engine::EngineFlag<IsStartedTag> IsStarted;
#pragma once

#include <typeindex>
#include <typeinfo>

namespace engine {

namespace detail {
bool ReadEngineFlag(std::type_index tag);
void WriteEngineFlag(std::type_index tag, bool value);
}  // namespace detail

template <class Tag>
class EngineFlag {
 public:
  operator bool() const { return detail::ReadEngineFlag(typeid(Tag)); }  // NOLINT: reads like the bool it stands for
  EngineFlag& operator=(bool value) {
    detail::WriteEngineFlag(typeid(Tag), value);
    return *this;
  }
};

}  // namespace engine
