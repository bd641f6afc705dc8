/*
 * Maps resource paths to files below one root directory and turns them into cached assets and
 * template objects. The root and the loader table are shared by the whole process, while the
 * caches belong to the current engine, so loading needs one. LoadAsset looks in the cache, then
 * picks the loader by type, finds the file by trying that loader's extensions and stores the
 * result; LoadAllAssets lists a folder and sends each path through LoadAsset. Templates take a
 * parallel route through ParseJson and ObjectFactory.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/resources/Template.h"

#ifndef GLASSFALL_CONTENT_DIR
#define GLASSFALL_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader loader;
};

// A function-local static is built on first call, so loaders can be registered during static
// initialisation in any order.
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
  static std::unordered_map<std::type_index, LoaderEntry> loaders;
  return loaders;
}

std::string& RootDir() {
  static std::string root = [] {
    // Read once, on first use of the root; an empty variable counts as unset.
    if (const char* env = std::getenv("GLASSFALL_CONTENT"); env && *env) return std::string(env);
    return std::string(GLASSFALL_CONTENT_DIR);
  }();
  return root;
}

// Per-engine cache: templates live in that engine's template store.
struct ResourceCache : EngineExtension {
  // The type is part of the key, so one path can be cached as two kinds of asset.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets;
  std::unordered_map<std::string, Handle<GameObject>> templates;
};

ResourceCache& Cache() { return Engine::Current().Extension<ResourceCache>(); }

void RegisterBuiltins() {
  static bool done = false;
  if (done) return;
  done = true;
  // The extensions are tried in this order: "notes" looks for notes.txt, then notes.json, then a
  // file named just notes.
  Resources::RegisterLoader<TextAsset>({".txt", ".json", ""}, [](const std::string&, const std::string& file) {
    auto t = std::make_shared<TextAsset>();
    t->text = Resources::ReadFile(file, file);
    return std::static_pointer_cast<Asset>(t);
  });
}

}  // namespace

std::shared_ptr<Asset> LoadAssetOfType(std::type_index type, const std::string& path) {
  return Resources::LoadAsset(type, path);
}

void Resources::SetRoot(const std::string& dir) { RootDir() = dir; }
const std::string& Resources::Root() { return RootDir(); }

namespace {
// Resource paths name files below the content root only: an absolute path or a
// step up would read whatever file a template or command line points at.
bool InsideRoot(const std::string& path) {
  // The test is on the text alone, so a name such as "a..b" is refused too.
  return !path.empty() && path.find("..") == std::string::npos && !fs::path(path).has_root_path();
}
}  // namespace

std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
  if (!InsideRoot(path)) return "";
  for (const auto& ext : extensions) {
    // The extension is appended, not replaced, so a dot in the name survives: "level_1.5" becomes
    // "level_1.5.json".
    fs::path p = fs::path(RootDir()) / (path + ext);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  Loaders()[type] = {std::move(extensions), std::move(loader)};
}

std::shared_ptr<Asset> Resources::LoadAsset(std::type_index type, const std::string& path) {
  RegisterBuiltins();
  auto& cache = Cache().assets;
  auto key = std::make_pair(type, path);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto lit = Loaders().find(type);
  if (lit == Loaders().end()) return nullptr;
  std::string file = FindFile(path, lit->second.extensions);
  // A missing file is not cached, so one added later is found by the next call.
  if (file.empty()) return nullptr;
  auto asset = lit->second.loader(path, file);
  if (asset) asset->path = path;
  // A null from the loader is cached as well, and the file is not read again until ClearCache. A
  // loader that throws leaves no entry.
  cache[key] = asset;
  return asset;
}

std::vector<std::string> Resources::List(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  // An empty folder means the whole root, so it bypasses the check that would refuse it.
  if (!folder.empty() && !InsideRoot(folder)) return out;
  fs::path base = fs::path(RootDir());
  fs::path dir = base / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file()) continue;
    const fs::path& p = it->path();
    if (!extension.empty() && p.extension() != extension) continue;
    // Lexical: the iterator's paths start with base, and resolving links
    // (fs::relative) costs a system call per path component of every file.
    std::string rel = p.lexically_relative(base).generic_string();
    // "Sprites/ball_00.png" has 19 characters; dropping the 4 of ".png" leaves a path that
    // LoadAsset accepts.
    if (!extension.empty()) rel.resize(rel.size() - extension.size());
    out.push_back(rel);
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(std::type_index type, const std::string& folder) {
  RegisterBuiltins();
  std::vector<std::shared_ptr<Asset>> out;
  auto lit = Loaders().find(type);
  if (lit == Loaders().end()) return out;
  std::vector<std::string> paths;
  for (const auto& ext : lit->second.extensions) {
    // List takes an empty extension as "any file", which would bring in files of other types.
    if (ext.empty()) continue;
    for (auto& p : List(folder, ext)) paths.push_back(p);
  }
  std::sort(paths.begin(), paths.end());
  // A name present as both .txt and .json is listed twice; LoadAsset then settles on the first
  // registered extension. unique needs the sorted order.
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  for (auto& p : paths)
    if (auto a = LoadAsset(type, p)) out.push_back(a);
  return out;
}

GameObject* Resources::LoadTemplate(const std::string& path) {
  auto& templates = Cache().templates;
  // The handle turns false once its object is destroyed, and the template is then built afresh.
  if (auto it = templates.find(path); it != templates.end() && it->second) return it->second.Get();
  std::string file = FindFile(path, {".json"});
  if (file.empty()) return nullptr;
  Json json = ParseJson(ReadFile(file, path + ".json"), path + ".json");
  GameObject* root = ObjectFactory::BuildTemplate(json, path + ".json");
  templates[path] = root;
  return root;
}

std::string Resources::ReadFile(const std::string& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(name + ": cannot be read");
  std::error_code ec;
  // Checked before reading so that an oversized file is never loaded; exactly 64 MiB still passes.
  // If the size cannot be determined, reading goes ahead.
  if (uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxFileBytes)
    throw ContentError(name + ": " + std::to_string(size) + " bytes, more than a content file may have (" +
                       std::to_string(kMaxFileBytes >> 20) + " MiB)");
  std::ostringstream ss;
  ss << in.rdbuf();
  // Tests the input stream only: an empty file sets the fail bit on ss, and is returned as an
  // empty string.
  if (in.bad()) throw ContentError(name + ": cannot be read");
  return ss.str();
}

void Resources::ClearCache() {
  // Without a current engine there is no cache to reach.
  if (!Engine::HasCurrent()) return;
  auto& c = Cache();
  // Assets still held elsewhere live on through their shared_ptr, whereas pointers from
  // LoadTemplate must not be used after this call.
  c.assets.clear();
  for (auto& [path, h] : c.templates)
    if (h) DestroyImmediate(h.Get());
  c.templates.clear();
}

}  // namespace engine
