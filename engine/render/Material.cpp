/*
 * Loads, edits and copies the texture settings of lines. A loader registered during static
 * initialisation reads a .json file and passes its text to FromJson, which checks each member and
 * resolves the sprite through Resources. The accessors by name reach only the main texture, and
 * Clone gives a renderer values it can change alone.
 */
#include "engine/render/Material.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

bool IsMainTex(const std::string& name) { return name.empty() || name == "_MainTex"; }

// The bool exists for its initialiser, which registers the loader without an explicit call.
const bool g_materialLoaderRegistered = [] {
  Resources::RegisterLoader<Material>({".json"}, [](const std::string&, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::static_pointer_cast<Asset>(Material::FromJson(ss.str(), file));
  });
  return true;
}();

}  // namespace

void Material::SetTextureOffset(const std::string& name, Vec2 offset) {
  if (IsMainTex(name)) mainTextureOffset = offset;
  else Log::Warning("material has no texture '" + name + "' (only _MainTex)");
}

// An unknown name gives a zero offset, without the warning that the setters log.
Vec2 Material::GetTextureOffset(const std::string& name) const { return IsMainTex(name) ? mainTextureOffset : Vec2{}; }

void Material::SetTextureScale(const std::string& name, Vec2 scale) {
  if (IsMainTex(name)) mainTextureScale = scale;
  else Log::Warning("material has no texture '" + name + "' (only _MainTex)");
}

// The sprite itself is shared, not duplicated. A field added to Material must be copied here too,
// or clones get its default.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>();
  m->path = path;
  m->mainTexture = mainTexture;
  m->mainTextureOffset = mainTextureOffset;
  m->mainTextureScale = mainTextureScale;
  m->color = color;
  return m;
}

std::shared_ptr<Material> Material::FromJson(const std::string& jsonText, const std::string& file) {
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const std::exception& e) {
    throw ContentError(file + ": malformed JSON: " + e.what());
  }
  if (!j.is_object()) throw ContentError(file + ": expected an object {\"texture\", \"scale\", \"offset\", \"color\"}");
  auto m = std::make_shared<Material>();
  // The count is checked before anything is written, so out needs room for hi floats. Elements not
  // given keep the caller's values: a color of three numbers leaves alpha at 1.
  auto floats = [&](const std::string& key, const Json& v, size_t lo, size_t hi, float* out) {
    if (!v.is_array() || v.size() < lo || v.size() > hi) throw ContentError(file + ": /" + key + ": expected " + std::to_string(lo) + " to " + std::to_string(hi) + " numbers");
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) throw ContentError(file + ": /" + key + "/" + std::to_string(i) + ": expected a number");
      out[i] = v[i].get<float>();
    }
  };
  // Members absent from the file keep the defaults of Material.
  for (auto& [key, v] : j.items()) {
    if (key == "texture") {
      if (!v.is_string()) throw ContentError(file + ": /texture: expected a sprite path");
      m->mainTexture = Resources::Load<Sprite>(v.get<std::string>());
      if (!m->mainTexture) throw ContentError(file + ": /texture: no sprite at '" + v.get<std::string>() + "'");
    } else if (key == "offset") {
      float f[2] = {0, 0};
      floats(key, v, 2, 2, f);
      m->mainTextureOffset = {f[0], f[1]};
    } else if (key == "scale") {
      float f[2] = {1, 1};
      floats(key, v, 2, 2, f);
      m->mainTextureScale = {f[0], f[1]};
    } else if (key == "color") {
      float f[4] = {1, 1, 1, 1};
      floats(key, v, 3, 4, f);
      m->color = {f[0], f[1], f[2], f[3]};
    } else {
      // Rejecting unknown members makes a misspelt key an error rather than a silently ignored
      // setting.
      throw ContentError(file + ": /" + key + ": unknown member (expected texture, offset, scale or color)");
    }
  }
  return m;
}

}  // namespace engine
