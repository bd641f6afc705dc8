// Contexts of reading a template, cloning a tree and writing fields back out.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Asset;
class GameObject;
class Object;

// Bad content: names the file, the place inside it and what was expected.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LoadContext {
  std::string file;                 // the content file being read
  std::string path;                 // JSON pointer of the value being read
  std::function<GameObject*(const std::string&)> resolve;  // reference path -> object
  std::vector<std::function<void()>> deferred;             // run once the whole tree exists

  [[noreturn]] void Fail(const std::string& what) const;
  [[noreturn]] void Fail(const std::string& at, const std::string& what) const;
};

struct CloneContext {
  std::unordered_map<const Object*, Object*> map;  // source object -> its copy
  template <class T>
  T* Remap(T* source) const {
    if (!source) return nullptr;
    auto it = map.find(source);
    return it == map.end() ? source : static_cast<T*>(it->second);
  }
};

struct SaveContext {
  const GameObject* root = nullptr;
  // The path of target relative to root ("" for root itself); false when outside.
  bool RelativePath(const GameObject* target, std::string& out) const;
};

// Loads an asset of the given type by path for a template field; null when
// no asset has that path. Implemented by Resources.
std::shared_ptr<Asset> LoadAssetOfType(std::type_index type, const std::string& path);

}  // namespace engine
