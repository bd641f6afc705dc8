// Resources: assets and templates by path under the content root, without
// extension ("Sprites/ball_00", "Prefabs/Level1/level_3"), loaded once and cached.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class GameObject;

// A text file under the content root (any extension the loader knows: .txt, .json, none).
class TextAsset : public Asset {
 public:
  std::string text;
};

class Resources {
 public:
  // The content root: --content, else $GLASSFALL_CONTENT, else the source tree's content/.
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  // The file of a resource path with one of the extensions ("" = none), or "" when absent.
  static std::string FindFile(const std::string& path, const std::vector<std::string>& extensions);

  // How assets of type T are read: the extensions tried in order, and a loader
  // given the resource path and the file. A loader returns null for a file it
  // cannot read, or throws ContentError to report bad content.
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& file)>;
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, Loader loader) {
    RegisterLoader(typeid(T), std::move(extensions), std::move(loader));
  }

  // The asset at path, or null when there is none. Cached per engine.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(LoadAsset(typeid(T), path));
  }
  static std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path);
  // Every asset of type T in folder (and its subfolders), sorted by path.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllAssets(typeid(T), folder)) out.push_back(std::static_pointer_cast<T>(a));
    return out;
  }
  static std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::type_index type, const std::string& folder);

  // Templates: the root object of the template file at path (content/<path>.json),
  // held in the template store; null when there is no such file. Throws
  // ContentError when the file is bad.
  static GameObject* LoadTemplate(const std::string& path);
  // Resource paths (no extension) of every file with this extension below folder, sorted.
  static std::vector<std::string> List(const std::string& folder, const std::string& extension);

  // The bytes of a content file. Throws ContentError naming it (as name) when
  // it cannot be read or is larger than kMaxFileBytes: no content file comes
  // near that, and a larger one would only exhaust memory.
  static constexpr size_t kMaxFileBytes = 64u << 20;
  static std::string ReadFile(const std::string& file, const std::string& name);

  // Forgets cached assets (tests that rewrite content files).
  static void ClearCache();
};

}  // namespace engine
