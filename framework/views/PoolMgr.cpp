#include "framework/views/PoolMgr.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace KQ {

std::map<std::string, engine::Handle<PoolBase>>& PoolMgr::_allPool() {
  static std::map<std::string, engine::Handle<PoolBase>> map;
  return map;
}

std::map<std::string, std::deque<engine::Handle<PoolBase>>>& PoolMgr::_allPoolDic() {
  static std::map<std::string, std::deque<engine::Handle<PoolBase>>> map;
  return map;
}

namespace {
const engine::TypeInfo* PoolBaseType() { return engine::TypeRegistry::Instance().Find<PoolBase>(); }

bool IsPooled(const std::string& typeName) {
  const engine::TypeInfo* t = engine::TypeRegistry::Instance().Find(typeName);
  return t && t->IsA(*PoolBaseType());
}
}  // namespace

void PoolMgr::Register(PoolBase* templateRoot) {
  const engine::TypeInfo* type = templateRoot->Type();
  const std::string name = type ? type->name : "?";
  auto& pool = _allPool();
  if (auto it = pool.find(name); it != pool.end() && it->second && it->second.Get() != templateRoot)
    throw engine::ContentError("two templates under Prefabs carry the pooled class " + name);
  pool[name] = templateRoot;
}

void PoolMgr::ReadPoolPre() {
  for (const std::string& path : engine::Resources::List("Prefabs", ".json")) {
    std::string file = engine::Resources::FindFile(path, {".json"});
    auto types = engine::PeekRootComponentTypes(file);
    if (std::none_of(types.begin(), types.end(), IsPooled)) continue;
    engine::GameObject* root = engine::Resources::LoadTemplate(path);
    for (auto& c : root->components())
      if (auto* p = dynamic_cast<PoolBase*>(c.get())) Register(p);
  }
}

PoolBase* PoolMgr::GetPoolPre(const std::string& name, engine::Transform* parent) {
  auto it = _allPool().find(name);
  if (it == _allPool().end() || !it->second)
    throw engine::ContentError("no template under Prefabs carries the pooled class " + name);
  PoolBase* entry = it->second.Get();
  if (entry->IsSole) {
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
  obj->Initialize();
  obj->gameObject()->SetActive(true);
  return obj;
}

void PoolMgr::EnqueuePoolPre(const std::string& name, PoolBase* target) {
  auto& queue = _allPoolDic()[name];
  target->Des();
  bool queued = std::any_of(queue.begin(), queue.end(), [&](auto& h) { return h.Get() == target; });
  if (!queued) queue.push_back(target);
}

void PoolMgr::ClearPool(const std::string& name) {
  auto it = _allPoolDic().find(name);
  if (it == _allPoolDic().end()) return;
  while (!it->second.empty()) {
    auto h = it->second.front();
    it->second.pop_front();
    if (h) engine::Destroy(h->gameObject());
  }
}

int PoolMgr::GetViewLayout(const std::string& viewPageName) {
  auto it = _allPool().find(viewPageName);
  if (it == _allPool().end() || !it->second) return 0;
  auto* page = dynamic_cast<ViewPage*>(it->second.Get());
  return page ? page->Layout : 0;
}

bool PoolMgr::HasTemplate(const std::string& name) {
  auto it = _allPool().find(name);
  return it != _allPool().end() && it->second;
}

size_t PoolMgr::QueuedCount(const std::string& name) {
  auto it = _allPoolDic().find(name);
  return it == _allPoolDic().end() ? 0 : it->second.size();
}

void PoolMgr::Reset() {
  _allPool().clear();
  _allPoolDic().clear();
}

}  // namespace KQ
