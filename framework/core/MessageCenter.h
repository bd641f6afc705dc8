// Named, synchronous broadcast messages by which screens learn that shared
// state changed (coins, stars, language) without holding references to whoever
// changed it. Two independent centres: KQ::MessageCenter (the game's screens
// and gameplay) and Velmaro::ToolUtil::MessageCenter (the SDK, pools, localisation).
#pragma once

#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/core/Singleton.h"

namespace framework {

// The payload of a message. Value is absent when no values were given.
struct MessageEntity {
  std::optional<std::string> Key;
  std::optional<std::vector<std::any>> Value;

  MessageEntity() = default;
  template <class... Args>
  explicit MessageEntity(std::optional<std::string> key, Args&&... values) : Key(std::move(key)) {
    if constexpr (sizeof...(Args) > 0) Value = std::vector<std::any>{std::any(std::forward<Args>(values))...};
  }
};

// A handler bound to an owner. Two handlers are equal when they have the same
// owner and the same operation, so a handler made anew for the same owner and
// method removes the registered one.
class DelMessageDelivery {
 public:
  template <class C>
  DelMessageDelivery(C* owner, void (C::*method)(MessageEntity*))
      : _owner(owner), _operation(OperationKey(method)), _call([owner, method](MessageEntity* m) { (owner->*method)(m); }) {}
  // A handler whose operation is named explicitly (for lambdas).
  DelMessageDelivery(const void* owner, std::string operation, std::function<void(MessageEntity*)> call)
      : _owner(owner), _operation(std::move(operation)), _call(std::move(call)) {}

  void operator()(MessageEntity* entity) const { _call(entity); }
  bool operator==(const DelMessageDelivery& o) const { return _owner == o._owner && _operation == o._operation; }

 private:
  template <class M>
  static std::string OperationKey(M method) {
    std::string key(typeid(M).name());
    key.append(reinterpret_cast<const char*>(&method), sizeof(method));
    return key;
  }
  const void* _owner;
  std::string _operation;
  std::function<void(MessageEntity*)> _call;
};

template <class Tag>
class BasicMessageCenter {
 public:
  using DelMessageDelivery = framework::DelMessageDelivery;

  static void AddMsgListener(const std::string& messageType, const DelMessageDelivery& handler) {
    _dicMessage()[messageType].push_back(handler);
  }
  // Removes the last-added registration equal to handler; nothing when there is none.
  static void RemoveMsgListener(const std::string& messageType, const DelMessageDelivery& handler) {
    auto it = _dicMessage().find(messageType);
    if (it == _dicMessage().end()) return;
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;)
      if (list[i] == handler) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  static void ClearMsgListener() { _dicMessage().clear(); }
  // Calls the handlers registered when the dispatch began, in registration order.
  static void DispatchMessage(const std::string& messageType, MessageEntity* msgEntity = nullptr) {
    if (messageType.empty()) return;
    auto it = _dicMessage().find(messageType);
    if (it == _dicMessage().end() || it->second.empty()) return;
    std::vector<DelMessageDelivery> snapshot = it->second;
    for (const auto& handler : snapshot) handler(msgEntity);
  }
  // Registrations under a name (tests and diagnostics).
  static size_t ListenerCount(const std::string& messageType) {
    auto it = _dicMessage().find(messageType);
    return it == _dicMessage().end() ? 0 : it->second.size();
  }
  static bool HasEntry(const std::string& messageType) { return _dicMessage().count(messageType) != 0; }

 private:
  static std::map<std::string, std::vector<DelMessageDelivery>>& _dicMessage() {
    static std::map<std::string, std::vector<DelMessageDelivery>> map;
    return map;
  }
};

}  // namespace framework

namespace KQ {
using MessageEntity = framework::MessageEntity;
using MessageCenter = framework::BasicMessageCenter<framework::KQTag>;
}  // namespace KQ

namespace Velmaro::ToolUtil {
using MessageEntity = framework::MessageEntity;
using MessageCenter = framework::BasicMessageCenter<framework::ToolUtilTag>;
}  // namespace Velmaro::ToolUtil
