/*
 * Forwards name, tag and transform to the owning object and looks up the registered type on first
 * use. name and tag need an owner; transform gives null without one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Component::~Component() { MarkDestroyed(); }

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::name() const { return _gameObject->name; }

const std::string& Component::tag() const { return _gameObject->tag; }

void Component::CacheInObject(int slot) {
  if (slot >= 0 && slot < kCachedComponentSlots && !_gameObject->_cached[slot]) _gameObject->_cached[slot] = this;
}

const TypeInfo* Component::Type() const {
  if (!_typeResolved) {
    // A null result is remembered too, so a class registered later stays unseen by this component.
    _type = TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
    _typeResolved = true;
  }
  return _type;
}

}  // namespace engine
