// Scene: owns its objects. The engine has the active scene, the scene of
// persistent objects (DontDestroyOnLoad) and the template store, whose objects
// never get lifecycle calls and are skipped by every search.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  enum class Kind { Normal, Persistent, TemplateStore };
  Scene(std::string name, Kind kind);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  Kind kind() const { return _kind; }
  // Whether objects of this scene are live (get lifecycle calls and are searched).
  bool IsLive() const { return _kind != Kind::TemplateStore; }
  const std::vector<GameObject*>& roots() const { return _roots; }
  size_t objectCount() const { return _owned.size(); }
  // Every object in tree order (roots in order, each followed by its subtree),
  // inactive ones included. The callback may not create or destroy objects.
  void ForEachObject(const std::function<void(GameObject*)>& fn) const;

 private:
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend class ObjectFactory;
  void Adopt(std::unique_ptr<GameObject> go);      // takes ownership, as a root
  std::unique_ptr<GameObject> Release(GameObject* go);
  void AddRoot(GameObject* go, int index = -1);
  void RemoveRoot(GameObject* go);
  // Moves the ownership of go and its subtree to another scene; the caller places go in its tree.
  static void Transfer(GameObject* go, Scene* to);

  std::string _name;
  Kind _kind;
  std::vector<std::unique_ptr<GameObject>> _owned;
  std::vector<GameObject*> _roots;
};

}  // namespace engine
