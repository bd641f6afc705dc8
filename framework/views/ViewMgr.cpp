/*
 * Keeps two function-local static registries shared by the static page calls: the layout
 * containers, filled from the manager's children in Awake, and the pages by class name, filled on
 * first request. A request looks among the known pages first; failing that, it takes one from the
 * pool under the container its layout selects and records it. Awake must therefore run before a
 * page can be made, since an empty container list refuses every layout.
 */
#include "framework/views/ViewMgr.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "framework/core/SessionLog.h"

namespace KQ {

std::vector<engine::Handle<engine::Transform>>& ViewMgr::AllView() {
  static std::vector<engine::Handle<engine::Transform>> containers;
  return containers;
}

std::map<std::string, engine::Handle<ViewPage>>& ViewMgr::_allView() {
  static std::map<std::string, engine::Handle<ViewPage>> pages;
  return pages;
}

void ViewMgr::Awake() {
  AllView().clear();
  for (engine::Transform* child : transform()->children()) AllView().push_back(child);
}

void ViewMgr::OnDestroy() { Reset(); }

// An entry whose handle yields null counts as no page, so Page makes a new one and overwrites the
// entry.
ViewPage* ViewMgr::Existing(const std::string& name) {
  auto it = _allView().find(name);
  return it == _allView().end() ? nullptr : it->second.Get();
}

ViewPage* ViewMgr::TopPage() {
  const auto& containers = AllView();
  for (auto c = containers.rbegin(); c != containers.rend(); ++c) {
    if (!*c || !(*c)->gameObject()->activeInHierarchy()) continue;
    // The container is already known to be active in the hierarchy, so the child's own flag is
    // enough here. Active children without a ViewPage are passed over.
    for (int i = (*c)->childCount(); i-- > 0;) {
      engine::GameObject* child = (*c)->GetChild(i)->gameObject();
      if (!child->activeSelf()) continue;
      if (auto* page = child->GetComponent<ViewPage>()) return page;
    }
  }
  return nullptr;
}

ViewPage* ViewMgr::Page(const std::string& name, bool& created) {
  created = false;
  if (ViewPage* page = Existing(name)) return page;
  _viewPageName = name;
  int layout = PoolMgr::GetViewLayout(name);
  auto& containers = AllView();
  // With 3 containers, layouts 0 to 2 pass. The range tests come first so that the index is valid
  // when the handle is read.
  if (layout < 0 || layout >= static_cast<int>(containers.size()) || !containers[static_cast<size_t>(layout)])
    throw engine::ContentError("the page " + name + " asks for layout container " + std::to_string(layout) +
                               ", but the ViewMgr has " + std::to_string(containers.size()));
  auto* page = dynamic_cast<ViewPage*>(PoolMgr::GetPoolPre(name, containers[static_cast<size_t>(layout)].Get()));
  if (!page) throw engine::ContentError("the pooled class " + name + " is not a page");
  // Recorded only after the type check, so a refused object leaves no entry.
  _allView()[name] = page;
  created = true;
  return page;
}

void ViewMgr::ReportShown(const std::string& name) { SessionLog::Emit("page " + name); }

void ViewMgr::Reset() {
  AllView().clear();
  _allView().clear();
}

}  // namespace KQ

GLASSFALL_COMPONENT_NAMED(KQ::ViewMgr, "KQ.ViewMgr")
