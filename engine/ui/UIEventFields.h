// How Event fields are read from templates, cloned (targets remapped to the
// copy) and written: an array of calls
//   [{"target": {"ref": "Path/In/Template"}, "component": "TY_StorePanel", "method": "Hide"},
//    {"target": {"ref": ""}, "method": "SetActive", "arg": false}]
#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Only the persistent calls pass through these functions. Listeners added in code are neither
// written nor copied, and reading leaves those already on the event in place.
template <class... Args>
struct FieldTraits<Event<Args...>> {
  static std::string Name() { return "event"; }
  static void Read(Event<Args...>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of calls [{\"target\": {\"ref\": ...}, \"method\": ...}]");
    v.persistent.clear();
    v.persistent.resize(j.size());  // sized first: deferred references keep pointers into it
    std::string base = ctx.path;
    for (size_t i = 0; i < j.size(); ++i) {
      // Each call extends the path with its index, such as base/0 and then base/1, so that a
      // failure names the call at fault. The path is put back after the loop.
      ctx.path = base + "/" + std::to_string(i);
      const Json& c = j[i];
      if (!c.is_object() || !c.contains("target") || !c.contains("method") || !c["method"].is_string())
        ctx.Fail("expected a call {\"target\": {\"ref\": ...}, \"method\": \"Name\"}");
      PersistentCall& call = v.persistent[i];
      call.method = c["method"].get<std::string>();
      for (auto& [key, value] : c.items()) {
        if (key == "component") {
          if (!value.is_string()) ctx.Fail("expected a component class name");
          call.component = value.template get<std::string>();
        } else if (key == "arg") {
          call.arg = value;
        } else if (key != "target" && key != "method") {
          ctx.Fail("unknown member '" + key + "' of a call (expected target, component, method, arg)");
        }
      }
      // Checked after the members are read, because the method can only be looked up once the
      // component is known. With no component it is looked up among the GameObject methods.
      if (!UIMethods::Known(call.component, call.method))
        ctx.Fail("no method '" + call.method + "'" + (call.component.empty() ? " of GameObject" : " of " + call.component) +
                 " can be bound");
      Handle<GameObject>* target = &call.target;
      Json ref = c["target"];
      std::string at = ctx.path + "/target";
      // The target is resolved later, through a pointer into persistent, so that vector must not
      // be resized before then. The reference and its path are captured by value because both
      // change with the next call; ctx is captured by reference and must outlive the deferred
      // work.
      ctx.deferred.push_back([target, ref, at, &ctx] {
        LoadContext local{ctx.file, at, ctx.resolve, {}};
        *target = detail::ReadObjectRef(ref, local);
      });
    }
    ctx.path = base;
  }
  static Json Write(const Event<Args...>& v, SaveContext& ctx) {
    Json out = Json::array();
    for (const PersistentCall& call : v.persistent) {
      Json c;
      c["target"] = detail::WriteRef(call.target.Get(), ctx, nullptr);
      // An empty component and a null arg are left out, and Read gives the same defaults when they
      // are absent.
      if (!call.component.empty()) c["component"] = call.component;
      c["method"] = call.method;
      if (!call.arg.is_null()) c["arg"] = call.arg;
      out.push_back(c);
    }
    return out;
  }
  static void Copy(const Event<Args...>& s, Event<Args...>& d, CloneContext& ctx) {
    d.persistent = s.persistent;
    // The copied calls still point at the source's objects; without the remap, a cloned close
    // button would hide the original page.
    for (auto& call : d.persistent) call.target = ctx.Remap(call.target.Get());
  }
};

}  // namespace engine
