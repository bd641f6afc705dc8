// Field reflection: how each kind of serialised field is read from a
// template, copied into a clone (references remapped) and written back.
#pragma once

#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/Json.h"

namespace engine {

// Each kind of field specialises this with four statics: Name labels the type, Read fills a value
// from JSON, Write turns it into JSON and Copy carries it into a clone. Enable lets a partial
// specialisation cover a whole family, such as integers or components, through enable_if.
template <class V, class Enable = void>
struct FieldTraits;  // no definition: the field's type is not serialisable

namespace detail {
const char* JsonTypeName(const Json& j);
float ReadNumber(const Json& j, LoadContext& ctx);
// A number that F can hold: one beyond F's range is bad content, not an infinity.
double ReadFiniteNumber(const Json& j, LoadContext& ctx, double largest);
// Bounds the number by F's own maximum before narrowing: 1e39 fits a double but not a float, so a
// double field takes it and a float field refuses it.
template <class F>
F ReadNumberAs(const Json& j, LoadContext& ctx) {
  return static_cast<F>(ReadFiniteNumber(j, ctx, static_cast<double>(std::numeric_limits<F>::max())));
}
// A whole number that fits 64 bits (an integer, or a float with no fraction).
long long ReadInteger(const Json& j, LoadContext& ctx);
// out needs room for maxCount floats. Entries past the end of the array keep what the caller put
// there, which is how optional components get their defaults.
void ReadFloats(const Json& j, LoadContext& ctx, float* out, int minCount, int maxCount, const char* what);
GameObject* ReadObjectRef(const Json& j, LoadContext& ctx);
const TypeInfo* ComponentTypeFromRef(const Json& j, LoadContext& ctx);
// Returns the first component in list order that passes isT and, when requested is not null, is
// also of that type; null when none fits.
Component* PickComponent(GameObject* go, const TypeInfo* requested, const std::function<bool(Component*)>& isT);
Json WriteRef(const GameObject* target, SaveContext& ctx, const char* component);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static std::string Name() { return "bool"; }
  static void Read(bool& v, const Json& j, LoadContext& ctx) {
    // Numbers are refused, so 1 does not pass for true.
    if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, found ") + detail::JsonTypeName(j));
    v = j.get<bool>();
  }
  static Json Write(const bool& v, SaveContext&) { return v; }
  static void Copy(const bool& s, bool& d, CloneContext&) { d = s; }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static std::string Name() { return "int"; }
  static void Read(I& v, const Json& j, LoadContext& ctx) {
    // Read at 64 bits first and narrowed after the check: 300 for an unsigned char field is
    // refused instead of being stored as 44.
    long long n = detail::ReadInteger(j, ctx);
    // A value the field cannot hold is bad content, not a number to wrap around.
    if (!std::in_range<I>(n)) ctx.Fail("integer " + std::to_string(n) + " is out of range for this field");
    v = static_cast<I>(n);
  }
  static Json Write(const I& v, SaveContext&) { return v; }
  static void Copy(const I& s, I& d, CloneContext&) { d = s; }
};

// Enums are stored by number, not by name, so renumbering the enumerators changes the meaning of
// content already written.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Name() { return "enum"; }
  static void Read(E& v, const Json& j, LoadContext& ctx) {
    long long n = 0;
    FieldTraits<long long>::Read(n, j, ctx);
    v = static_cast<E>(n);
  }
  static Json Write(const E& v, SaveContext&) { return static_cast<long long>(v); }
  static void Copy(const E& s, E& d, CloneContext&) { d = s; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static std::string Name() { return std::is_same_v<F, float> ? "float" : "double"; }
  static void Read(F& v, const Json& j, LoadContext& ctx) {
    // The kind is checked here because ReadFiniteNumber converts without looking at it.
    if (!j.is_number()) ctx.Fail(std::string("expected a number, found ") + detail::JsonTypeName(j));
    v = detail::ReadNumberAs<F>(j, ctx);
  }
  static Json Write(const F& v, SaveContext&) { return v; }
  static void Copy(const F& s, F& d, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static std::string Name() { return "string"; }
  static void Read(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, found ") + detail::JsonTypeName(j));
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, SaveContext&) { return v; }
  static void Copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
  static std::string Name() { return "Vec2"; }
  static void Read(Vec2& v, const Json& j, LoadContext& ctx) {
    float f[2] = {0, 0};
    detail::ReadFloats(j, ctx, f, 2, 2, "[x, y]");
    v = {f[0], f[1]};
  }
  static Json Write(const Vec2& v, SaveContext&) { return Json::array({v.x, v.y}); }
  static void Copy(const Vec2& s, Vec2& d, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
  static std::string Name() { return "Vec3"; }
  static void Read(Vec3& v, const Json& j, LoadContext& ctx) {
    float f[3] = {0, 0, 0};
    // Two numbers are enough, and z then stays 0; Write puts out all three.
    detail::ReadFloats(j, ctx, f, 2, 3, "[x, y] or [x, y, z]");
    v = {f[0], f[1], f[2]};
  }
  static Json Write(const Vec3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
  static void Copy(const Vec3& s, Vec3& d, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<Color> {
  static std::string Name() { return "Color"; }
  static void Read(Color& v, const Json& j, LoadContext& ctx);
  // A colour read from "#rrggbb" text is saved as four floats, so the text form does not survive a
  // load and save.
  static Json Write(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Copy(const Color& s, Color& d, CloneContext&) { d = s; }
};

// References to objects of the same template: {"ref": "Child/Path"} ("" is the root).
template <>
struct FieldTraits<Handle<GameObject>> {
  static std::string Name() { return "GameObject&"; }
  static void Read(Handle<GameObject>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    // The lookup waits in ctx.deferred, so the object named may be created after this field is
    // read. The closure keeps the field's address, which must not move before it runs, and its own
    // copies of the JSON and the path, since ctx.path will have changed by then. ctx is captured
    // by reference and must outlive the closure.
    Handle<GameObject>* target = &v;
    Json copy = j;
    std::string at = ctx.path;
    ctx.deferred.push_back([target, copy, at, &ctx] {
      // The local context carries the saved path, so a failure names this field and not the place
      // loading had reached.
      LoadContext local{ctx.file, at, ctx.resolve, {}};
      *target = detail::ReadObjectRef(copy, local);
    });
  }
  static Json Write(const Handle<GameObject>& v, SaveContext& ctx) { return detail::WriteRef(v.Get(), ctx, nullptr); }
  // Remapped rather than assigned, so that a reference within the copied tree can lead to the
  // clone's own object.
  static void Copy(const Handle<GameObject>& s, Handle<GameObject>& d, CloneContext& ctx) { d = ctx.Remap(s.Get()); }
};

// References to components, Transform included: {"ref": "Path", "component": "TY_Move"}.
template <class T>
struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string Name() {
    // Registration asks for this label while registrars run at start-up, when T itself may not be
    // registered yet; the label is then "Component&".
    const TypeInfo* t = TypeRegistry::Instance().Find<T>();
    return (t ? t->name : std::string("Component")) + "&";
  }
  static void Read(Handle<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    // Deferred under the same rules as an object handle: the field must stay at its address and
    // ctx must still exist when the closure runs.
    Handle<T>* target = &v;
    Json copy = j;
    std::string at = ctx.path;
    ctx.deferred.push_back([target, copy, at, &ctx] {
      LoadContext local{ctx.file, at, ctx.resolve, {}};
      GameObject* go = detail::ReadObjectRef(copy, local);
      const TypeInfo* requested = detail::ComponentTypeFromRef(copy, local);
      // The component must be a T even when the JSON names a type; the name just narrows the
      // choice among those. This matters when an object has several components that are a T, as
      // otherwise the first on the list wins.
      Component* c = detail::PickComponent(go, requested, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
      if (!c) local.Fail("object '" + go->name + "' has no component " + Name());
      *target = dynamic_cast<T*>(c);
    });
  }
  static Json Write(const Handle<T>& v, SaveContext& ctx) {
    T* c = v.Get();
    const TypeInfo* t = c ? c->Component::Type() : nullptr;  // qualified: T may have a member named Type (Image::Type)
    // With no type info the component name is left out, and reading back takes the first T on the
    // object. A null handle gives a null object here and so is written as JSON null.
    return detail::WriteRef(c ? c->gameObject() : nullptr, ctx, t ? t->name.c_str() : nullptr);
  }
  static void Copy(const Handle<T>& s, Handle<T>& d, CloneContext& ctx) { d = ctx.Remap(s.Get()); }
};

// Assets by resource path: "Sprites/ball_00".
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static std::string Name() { return "asset"; }
  static void Read(std::shared_ptr<A>& v, const Json& j, LoadContext& ctx) {
    // JSON null and an empty string both clear the field without trying to load.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail(std::string("expected an asset path, found ") + detail::JsonTypeName(j));
    auto asset = LoadAssetOfType(typeid(A), j.get<std::string>());
    if (!asset) ctx.Fail("no asset at '" + j.get<std::string>() + "'");
    // The static cast does no check of its own, so it relies on LoadAssetOfType returning an
    // object of the type it was asked for.
    v = std::static_pointer_cast<A>(asset);
  }
  static Json Write(const std::shared_ptr<A>& v, SaveContext&) { return v ? Json(v->path) : Json(nullptr); }
  // A clone shares the asset with its source, as just the pointer is copied.
  static void Copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, CloneContext&) { d = s; }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static std::string Name() { return "list<" + FieldTraits<V>::Name() + ">"; }
  static void Read(std::vector<V>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected an array, found ") + detail::JsonTypeName(j));
    v.clear();
    v.resize(j.size());  // sized first: deferred references keep pointers into it
    std::string base = ctx.path;
    for (size_t i = 0; i < j.size(); ++i) {
      // Entries are read under their own path, such as "/points/2". base keeps the list's path, so
      // nested lists can extend it and the caller gets it back unchanged.
      ctx.path = base + "/" + std::to_string(i);
      FieldTraits<V>::Read(v[i], j[i], ctx);
    }
    ctx.path = base;
  }
  static Json Write(const std::vector<V>& v, SaveContext& ctx) {
    Json out = Json::array();
    for (const auto& x : v) out.push_back(FieldTraits<V>::Write(x, ctx));
    return out;
  }
  static void Copy(const std::vector<V>& s, std::vector<V>& d, CloneContext& ctx) {
    d.clear();
    d.resize(s.size());
    // Entries go through their own Copy so that handles inside a list are remapped; assigning the
    // whole vector would leave them pointing at the source's objects.
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<V>::Copy(s[i], d[i], ctx);
  }
};

// Bounds of a numeric field, checked when a template is read: the values the
// engine can take (Box2D asserts on sizes and masses past float precision; a
// tween or a fracture with absurd counts would stall a frame). For a vector or
// a list, each of its numbers; a list may also have at most maxCount entries.
struct FieldLimits {
  double lo;
  double hi;
  size_t maxCount = std::numeric_limits<size_t>::max();
};

namespace detail {
void CheckNumberLimits(double v, const FieldLimits& l, LoadContext& ctx);
void CheckCountLimit(size_t count, const FieldLimits& l, LoadContext& ctx);

// The branch is chosen at compile time. Whatever is not a number, Vec2 or Vec3 is treated as a
// list, so a type without size() and indexing cannot be given limits.
template <class V>
void CheckLimits(const V& v, const FieldLimits& l, LoadContext& ctx) {
  if constexpr (std::is_arithmetic_v<V>) {
    CheckNumberLimits(static_cast<double>(v), l, ctx);
  } else if constexpr (std::is_same_v<V, Vec2>) {
    for (float f : {v.x, v.y}) CheckNumberLimits(f, l, ctx);
  } else if constexpr (std::is_same_v<V, Vec3>) {
    for (float f : {v.x, v.y, v.z}) CheckNumberLimits(f, l, ctx);
  } else {
    CheckCountLimit(v.size(), l, ctx);
    std::string base = ctx.path;
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.path = base + "/" + std::to_string(i);
      // Entries inherit the bounds but not maxCount, so in a list of lists the count limit applies
      // to the outer list alone.
      CheckLimits(v[i], FieldLimits{l.lo, l.hi}, ctx);
    }
    ctx.path = base;
  }
}
}  // namespace detail

// Collects the fields of T into a TypeInfo. T::Reflect calls it with a name and a member pointer,
// and that call appends a FieldInfo whose closures read, write and copy the member on a plain
// Component. The closures use unchecked static_casts, so the components passed to them must be of
// type T or derived from it. The TypeInfo is held by reference and must outlive the collector.
template <class T>
class Fields {
 public:
  // A field with bounds: f("radius", &CircleCollider2D::radius, {0, 1000}).
  template <class V, class Owner>
  Fields& operator()(const char* name, V Owner::*member, FieldLimits limits) {
    (*this)(name, member);
    // The call above has just appended this field, so back() is the right entry. Its read is
    // replaced, while write and copy stay as they were, so limits are not applied when saving or
    // cloning.
    FieldInfo& f = _type.ownFields.back();
    f.read = [member, limits](Component& c, const Json& j, LoadContext& ctx) {
      V& v = static_cast<T&>(c).*member;
      FieldTraits<V>::Read(v, j, ctx);
      // Checked after the read, on the value as the field holds it: with limits {0, 1000}, 1000
      // passes and 1001 throws.
      detail::CheckLimits(v, limits, ctx);
    };
    return *this;
  }

  explicit Fields(TypeInfo& type) : _type(type) {}
  template <class V, class Owner>
  Fields& operator()(const char* name, V Owner::*member) {
    // For an inherited member, &T::member has the base as its Owner, so Owner may differ from T.
    static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the class or a base");
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<V>::Name();
    f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
      FieldTraits<V>::Read(static_cast<T&>(c).*member, j, ctx);
    };
    f.write = [member](const Component& c, SaveContext& ctx) {
      return FieldTraits<V>::Write(static_cast<const T&>(c).*member, ctx);
    };
    f.copy = [member](const Component& s, Component& d, CloneContext& ctx) {
      FieldTraits<V>::Copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, ctx);
    };
    _type.ownFields.push_back(std::move(f));
    return *this;
  }

 private:
  TypeInfo& _type;
};

namespace detail {
// The int overload of Test is the better match for 0, but it exists just when U::Reflect accepts a
// Fields<U>&; otherwise the variadic one answers false. An inherited Reflect that takes a Fields
// of the base does not accept Fields<U>, so the base's fields are not listed again for T.
template <class T>
struct HasReflect {
  template <class U>
  static auto Test(int) -> decltype(U::Reflect(std::declval<Fields<U>&>()), std::true_type{});
  template <class U>
  static std::false_type Test(...);
  static constexpr bool value = decltype(Test<T>(0))::value;
};

// Only the fields T declares itself: a Reflect inherited from a base is the base's business.
template <class T>
void ReflectOwn(TypeInfo& type) {
  if constexpr (HasReflect<T>::value) {
    Fields<T> f(type);
    T::Reflect(f);
  }
}

template <class T>
std::unique_ptr<TypeInfo> MakeTypeInfo(const char* name) {
  auto t = std::make_unique<TypeInfo>();
  t->name = name;
  t->cppType = typeid(T);
  t->casts = CastTableOf<T>();
  // An abstract class can be registered but gets no create function, and GameObject::AddComponent
  // returns null for such a type.
  if constexpr (!std::is_abstract_v<T>) {
    t->create = [] { return std::unique_ptr<Component>(new T()); };
  }
  // True for classes derived from T as well, and false for a null pointer.
  t->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  return t;
}
}  // namespace detail

}  // namespace engine

// The extra level lets __COUNTER__ expand before ## pastes it. Pasted directly, the name would be
// the same at each use, and two registrations in one source file would clash.
#define GLASSFALL_CONCAT_INNER(a, b) a##b
#define GLASSFALL_CONCAT(a, b) GLASSFALL_CONCAT_INNER(a, b)

// Registers a component class under its registry name (the game's dotted name).
// The class's static Reflect(engine::Fields<T>&), if any, lists its own fields;
// fields of registered base classes are inherited automatically.
#define GLASSFALL_COMPONENT_NAMED(T, NAME)                                                  \
  static const ::engine::TypeRegistrar GLASSFALL_CONCAT(g_registrar_, __COUNTER__){[] {     \
    auto t = ::engine::detail::MakeTypeInfo<T>(NAME);                                        \
    ::engine::detail::ReflectOwn<T>(*t);                                              \
    return t;                                                                                \
  }()};
// #T takes the name as spelled at the call, so a qualified class name is registered with its
// namespace.
#define GLASSFALL_COMPONENT(T) GLASSFALL_COMPONENT_NAMED(T, #T)
