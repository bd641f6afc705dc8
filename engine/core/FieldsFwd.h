// Forward declaration of the field collector, for component headers that
// declare static void Reflect(engine::Fields<T>&) (defined in Fields.h).
#pragma once

namespace engine {
template <class T>
class Fields;
}  // namespace engine
