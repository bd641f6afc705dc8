/*
 * Keeps three maps keyed by class name: template files found by the scan, registered templates or
 * live sole instances, and queues of returned objects. ReadPoolPre or Register has to run before a
 * class can be asked for. GetPoolPre then goes through Template, which loads and registers on
 * first need, and either shares the sole instance or reuses the oldest queued object;
 * EnqueuePoolPre brings recycled objects back.
 */
#include "framework/views/PoolMgr.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace KQ {

// An entry starts as the template; for a sole class GetPoolPre later overwrites it with the live
// instance.
std::map<std::string, engine::Handle<PoolBase>>& PoolMgr::_allPool() {
  static std::map<std::string, engine::Handle<PoolBase>> map;
  return map;
}

std::map<std::string, std::deque<engine::Handle<PoolBase>>>& PoolMgr::_allPoolDic() {
  static std::map<std::string, std::deque<engine::Handle<PoolBase>>> map;
  return map;
}

std::map<std::string, std::string>& PoolMgr::_poolFiles() {
  static std::map<std::string, std::string> map;
  return map;
}

namespace {
// The registered pooled class of a component type name, or null.
const engine::TypeInfo* PooledType(const std::string& typeName) {
  const engine::TypeInfo* t = engine::TypeRegistry::Instance().Find(typeName);
  return t && t->IsA(*engine::TypeRegistry::Instance().Find<PoolBase>()) ? t : nullptr;
}

// The slash test keeps folder Prefabs/Level from also matching Prefabs/Levels/1.
bool InFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string DuplicatePoolError(const std::string& name) {
  return "two templates under Prefabs carry the pooled class " + name;
}
}  // namespace

void PoolMgr::Register(PoolBase* templateRoot) {
  const engine::TypeInfo* type = templateRoot->Type();
  const std::string name = type ? type->name : "?";
  auto& pool = _allPool();
  // An entry whose object was destroyed may be replaced, and registering the same template twice
  // changes nothing.
  if (auto it = pool.find(name); it != pool.end() && it->second && it->second.Get() != templateRoot)
    throw engine::ContentError(DuplicatePoolError(name));
  pool[name] = templateRoot;
}

void PoolMgr::ReadPoolPre(const std::vector<std::string>& skipFolders) {
  auto& files = _poolFiles();
  for (const std::string& path : engine::Resources::List("Prefabs", ".json")) {
    if (std::any_of(skipFolders.begin(), skipFolders.end(), [&](auto& f) { return InFolder(path, f); })) continue;
    std::string file = (std::filesystem::path(engine::Resources::Root()) / (path + ".json")).string();
    for (const std::string& type : engine::PeekRootComponentTypes(file)) {
      const engine::TypeInfo* pooled = PooledType(type);
      if (!pooled) continue;
      const std::string& name = pooled->name;
      auto known = files.find(name);
      bool byHand = known == files.end() && HasTemplate(name);
      // Meeting a class again at the same path is accepted, so a repeated scan passes; a second
      // path or a template registered by hand is refused.
      if (byHand || (known != files.end() && known->second != path)) throw engine::ContentError(DuplicatePoolError(name));
      files[name] = path;
    }
  }
}

PoolBase* PoolMgr::Template(const std::string& name) {
  // A destroyed object counts as absent, so a sole class whose instance died is looked up by its
  // file again and GetPoolPre can make a new instance.
  if (auto it = _allPool().find(name); it != _allPool().end() && it->second) return it->second.Get();
  auto file = _poolFiles().find(name);
  if (file == _poolFiles().end()) return nullptr;
  engine::GameObject* root = engine::Resources::LoadTemplate(file->second);
  if (!root) throw engine::ContentError(file->second + ".json: the template of the pooled class " + name + " is gone");
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(name);
  for (auto& c : root->components())
    if (c->Type() == type) Register(static_cast<PoolBase*>(c.get()));
  auto it = _allPool().find(name);
  return it != _allPool().end() ? it->second.Get() : nullptr;
}

PoolBase* PoolMgr::GetPoolPre(const std::string& name, engine::Transform* parent) {
  PoolBase* entry = Template(name);
  if (!entry) throw engine::ContentError("no template under Prefabs carries the pooled class " + name);
  auto it = _allPool().find(name);
  if (entry->IsSole) {
    // A clear IsCreate means the entry is still the template. Later calls return the instance as
    // it stands, ignoring parent; Initialize is not called on this path.
    if (!entry->IsCreate) {
      PoolBase* live = engine::Instantiate(static_cast<const PoolBase*>(entry), parent);
      live->IsCreate = true;
      it->second = live;
      entry = live;
    }
    return entry;
  }
  auto& queue = _allPoolDic()[name];
  while (!queue.empty() && !queue.front()) queue.pop_front();  // destroyed by their users meanwhile
  PoolBase* obj = nullptr;
  if (queue.empty()) {
    obj = engine::Instantiate(static_cast<const PoolBase*>(entry), parent);
    obj->IsCreate = true;
  } else {
    obj = queue.front().Get();
    queue.pop_front();
    obj->transform()->SetParent(parent, false);
  }
  // Runs before activation, so a recycled object is set up while still inactive, as the base Des
  // left it.
  obj->Initialize();
  obj->gameObject()->SetActive(true);
  return obj;
}

void PoolMgr::EnqueuePoolPre(const std::string& name, PoolBase* target) {
  auto& queue = _allPoolDic()[name];
  target->Des();
  // Returning an object twice must not queue it twice, or two callers would be handed the same
  // one.
  bool queued = std::any_of(queue.begin(), queue.end(), [&](auto& h) { return h.Get() == target; });
  if (!queued) queue.push_back(target);
}

void PoolMgr::ClearPool(const std::string& name) {
  auto it = _allPoolDic().find(name);
  if (it == _allPoolDic().end()) return;
  while (!it->second.empty()) {
    // Copied because pop_front destroys the queued handle. Objects still in use are not touched.
    auto h = it->second.front();
    it->second.pop_front();
    if (h) engine::Destroy(h->gameObject());
  }
}

int PoolMgr::GetViewLayout(const std::string& viewPageName) {
  // May load the template. An unknown class, or one that is no ViewPage, gives 0, just like a page
  // whose Layout is 0.
  auto* page = dynamic_cast<ViewPage*>(Template(viewPageName));
  return page ? page->Layout : 0;
}

bool PoolMgr::HasTemplate(const std::string& name) {
  auto it = _allPool().find(name);
  return (it != _allPool().end() && it->second) || _poolFiles().count(name) > 0;
}

size_t PoolMgr::QueuedCount(const std::string& name) {
  auto it = _allPoolDic().find(name);
  // Handles of objects destroyed while queued are still counted.
  return it == _allPoolDic().end() ? 0 : it->second.size();
}

// Only drops the handles; no object is destroyed here.
void PoolMgr::Reset() {
  _allPool().clear();
  _poolFiles().clear();
  _allPoolDic().clear();
}

}  // namespace KQ
