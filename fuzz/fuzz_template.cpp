// Template and level files as content authors (or a damaged checkout) may
// write them: building refuses bad content with a ContentError and never
// crashes; a template that builds is instantiated and simulated for a few
// frames (Box2D must take whatever the loader let through).
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/resources/Template.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& e = fuzzing::Engine();
  try {
    engine::Json json = engine::ParseJson(fuzzing::Text(data, size), "fuzz.json");
    engine::GameObject* root = engine::ObjectFactory::BuildTemplate(json, "fuzz.json");
    engine::GameObject* live = engine::Instantiate(root);
    if (live) live->SetActive(true);
    e.RunFrames(3);
    if (live) engine::DestroyImmediate(live);
    engine::DestroyImmediate(root);
    e.RunFrames(1);
  } catch (const engine::ContentError&) {
  }
  return 0;
}
