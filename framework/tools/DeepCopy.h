// Deep copies: a copy of a value that shares nothing with the original.
//
// What is copied, and how:
// - plain values (numbers, enums, texts, JSON values, trivially copyable
//   structs) as they are; containers (vector, map, unordered_map, set,
//   optional, pair, array) element by element;
// - records stored as JSON (a Describe(engine::RecordFields<T>&)) by their
//   copy: every member such a record can hold is a value;
// - classes that list their fields for copying, every listed field:
//     struct Node {
//       std::string Name;
//       std::vector<std::shared_ptr<Node>> Children;
//       std::weak_ptr<Node> Parent;
//       template <class F> static void Describe(F& f) {  // also serves engine::RecordFields
//         f("Name", &Node::Name)("Children", &Node::Children)("Parent", &Node::Parent);
//       }
//     };
//   (a Describe(Velmaro::ToolUtil::CopyFields<T>&) of its own does the same);
// - std::shared_ptr: each object once, made with its parameterless
//   constructor and filled field by field, so what the original shares the
//   copy shares too, and a cycle is copied as the same cycle (never followed
//   for ever); std::unique_ptr: its object; std::weak_ptr: the copy of its
//   object when the copy holds one, else nothing (expired);
// - engine handles stay as they are: they refer to scene objects, which the
//   scene owns.
// A type none of this fits does not compile. An object that cannot be copied
// throws DeepCopyError naming the field (an object of a derived class held as
// its base would lose its derived part): no partial copy is ever returned.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/json/Json.h"
#include "engine/json/Record.h"

namespace Velmaro::ToolUtil {

class DeepCopyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DeepCopier;

template <class V, class Enable = void>
struct DeepCopyValue;  // no definition: V cannot be deep-copied (see the list above)

// The field list of a class, for copying; built once from T::Describe.
template <class T>
class CopyFields {
 public:
  template <class V, class Owner>
  CopyFields& operator()(const char* name, V Owner::*member);
  static const CopyFields& Of() {
    static const CopyFields fields = [] {
      CopyFields f;
      T::Describe(f);
      return f;
    }();
    return fields;
  }
  void CopyInto(const T& from, T& to, DeepCopier& copier) const {
    for (const auto& field : _fields) field(from, to, copier);
  }

 private:
  std::vector<std::function<void(const T&, T&, DeepCopier&)>> _fields;
};

// One copy in progress: the objects copied so far, and where it stands (for errors).
class DeepCopier {
 public:
  template <class V>
  V Copy(const V& v) {
    return DeepCopyValue<V>::Copy(v, *this);
  }
  template <class V>
  V CopyAt(const std::string& step, const V& v) {
    _path.push_back(step);
    V out = Copy(v);
    _path.pop_back();
    return out;
  }
  // The copy of the object at original, or null before it is made.
  std::shared_ptr<void> Copied(const void* original) const {
    auto it = _copies.find(original);
    return it == _copies.end() ? nullptr : it->second;
  }
  void Remember(const void* original, std::shared_ptr<void> copy) { _copies[original] = std::move(copy); }
  // Throws DeepCopyError naming the field being copied.
  [[noreturn]] void Fail(const std::string& what) const;
  // Refuses an object whose class is not the one it is held as.
  void CheckExactClass(const std::type_info& held, const std::type_info& actual) const;

 private:
  std::unordered_map<const void*, std::shared_ptr<void>> _copies;
  std::vector<std::string> _path;
};

template <class T>
template <class V, class Owner>
CopyFields<T>& CopyFields<T>::operator()(const char* name, V Owner::*member) {
  static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the class or a base");
  _fields.push_back([name = std::string(name), member](const T& from, T& to, DeepCopier& copier) {
    to.*member = copier.CopyAt(name, from.*member);
  });
  return *this;
}

namespace deepcopy_detail {

template <class T>
struct ListsCopyFields {
  template <class U>
  static auto Test(int) -> decltype(U::Describe(std::declval<CopyFields<U>&>()), std::true_type{});
  template <class U>
  static std::false_type Test(...);
  static constexpr bool value = decltype(Test<T>(0))::value;
};

template <class V>
constexpr bool kPlain = (std::is_trivially_copyable_v<V> && !std::is_pointer_v<V> && !ListsCopyFields<V>::value) ||
                        std::is_same_v<V, std::string> || std::is_same_v<V, engine::Json>;

template <class V>
constexpr bool kStoredRecord =
    engine::detail::HasDescribe<V>::value && !ListsCopyFields<V>::value && std::is_copy_constructible_v<V>;

// The object behind p, copied once per copy (p is not null).
template <class U>
std::shared_ptr<U> CopyShared(const U* p, DeepCopier& copier) {
  if (auto done = copier.Copied(p)) return std::static_pointer_cast<U>(done);
  if constexpr (std::is_polymorphic_v<U>) copier.CheckExactClass(typeid(U), typeid(*p));
  static_assert(std::is_default_constructible_v<U>, "DeepCopy makes each object with its parameterless constructor");
  auto fresh = std::make_shared<U>();
  // Known before its fields are copied: a field that leads back here finds it.
  copier.Remember(p, fresh);
  *fresh = copier.Copy(*p);
  return fresh;
}

}  // namespace deepcopy_detail

template <class V>
struct DeepCopyValue<V, std::enable_if_t<deepcopy_detail::kPlain<V> || deepcopy_detail::kStoredRecord<V>>> {
  static V Copy(const V& v, DeepCopier&) { return v; }
};

template <class T>
struct DeepCopyValue<T, std::enable_if_t<deepcopy_detail::ListsCopyFields<T>::value>> {
  static T Copy(const T& from, DeepCopier& copier) {
    T to{};
    CopyFields<T>::Of().CopyInto(from, to, copier);
    return to;
  }
};

template <class U>
struct DeepCopyValue<std::shared_ptr<U>> {
  static std::shared_ptr<U> Copy(const std::shared_ptr<U>& p, DeepCopier& copier) {
    return p ? deepcopy_detail::CopyShared<U>(p.get(), copier) : nullptr;
  }
};

template <class U>
struct DeepCopyValue<std::weak_ptr<U>> {
  static std::weak_ptr<U> Copy(const std::weak_ptr<U>& w, DeepCopier& copier) {
    std::shared_ptr<U> p = w.lock();
    if (!p) return {};
    return std::static_pointer_cast<U>(copier.Copied(p.get()));
  }
};

template <class U>
struct DeepCopyValue<std::unique_ptr<U>> {
  static std::unique_ptr<U> Copy(const std::unique_ptr<U>& p, DeepCopier& copier) {
    if (!p) return nullptr;
    if constexpr (std::is_polymorphic_v<U>) copier.CheckExactClass(typeid(U), typeid(*p));
    return std::make_unique<U>(copier.Copy(*p));
  }
};

template <class U>
struct DeepCopyValue<engine::Handle<U>> {
  static engine::Handle<U> Copy(const engine::Handle<U>& h, DeepCopier&) { return h; }
};

template <class E>
struct DeepCopyValue<std::vector<E>> {
  static std::vector<E> Copy(const std::vector<E>& v, DeepCopier& copier) {
    std::vector<E> out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) out.push_back(copier.CopyAt("[" + std::to_string(i) + "]", v[i]));
    return out;
  }
};

template <class E, size_t N>
struct DeepCopyValue<std::array<E, N>, std::enable_if_t<!deepcopy_detail::kPlain<std::array<E, N>>>> {
  static std::array<E, N> Copy(const std::array<E, N>& v, DeepCopier& copier) {
    std::array<E, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = copier.CopyAt("[" + std::to_string(i) + "]", v[i]);
    return out;
  }
};

template <class E>
struct DeepCopyValue<std::optional<E>, std::enable_if_t<!deepcopy_detail::kPlain<std::optional<E>>>> {
  static std::optional<E> Copy(const std::optional<E>& v, DeepCopier& copier) {
    return v ? std::optional<E>(copier.Copy(*v)) : std::nullopt;
  }
};

template <class A, class B>
struct DeepCopyValue<std::pair<A, B>, std::enable_if_t<!deepcopy_detail::kPlain<std::pair<A, B>>>> {
  static std::pair<A, B> Copy(const std::pair<A, B>& v, DeepCopier& copier) {
    return {copier.CopyAt("first", v.first), copier.CopyAt("second", v.second)};
  }
};

namespace deepcopy_detail {
template <class Map>
Map CopyMap(const Map& m, DeepCopier& copier) {
  Map out;
  size_t index = 0;
  for (const auto& [key, value] : m) {
    std::string step;
    if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>)
      step = "[" + key + "]";
    else
      step = "[" + std::to_string(index) + "]";
    ++index;
    auto keyCopy = copier.Copy(key);
    out.emplace(std::move(keyCopy), copier.CopyAt(step, value));
  }
  return out;
}
}  // namespace deepcopy_detail

template <class K, class E, class C, class A>
struct DeepCopyValue<std::map<K, E, C, A>> {
  static std::map<K, E, C, A> Copy(const std::map<K, E, C, A>& m, DeepCopier& c) {
    return deepcopy_detail::CopyMap(m, c);
  }
};

template <class K, class E, class H, class Q, class A>
struct DeepCopyValue<std::unordered_map<K, E, H, Q, A>> {
  static std::unordered_map<K, E, H, Q, A> Copy(const std::unordered_map<K, E, H, Q, A>& m, DeepCopier& c) {
    return deepcopy_detail::CopyMap(m, c);
  }
};

template <class K, class C, class A>
struct DeepCopyValue<std::set<K, C, A>> {
  static std::set<K, C, A> Copy(const std::set<K, C, A>& s, DeepCopier& copier) {
    std::set<K, C, A> out;
    for (const auto& k : s) out.insert(copier.Copy(k));
    return out;
  }
};

// A copy of obj that shares nothing with it (see the list at the top).
template <class T>
T DeepCopy(const T& obj) {
  DeepCopier copier;
  return copier.Copy(obj);
}

}  // namespace Velmaro::ToolUtil
