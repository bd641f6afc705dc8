/*
 * Turns a plain level tree into a playable one by node names. On Start it lists every node once,
 * then for each node attaches the behaviours its name calls for and sets its drawing layer. The
 * two rule tables drive this, and the slingshot found on the way is kept in SlingShot.
 */
#include "game/level/TY_Level.h"

#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/LevelContract.h"
#include "game/slingshot/TY_SlingShot.h"

namespace {

bool Contains(const std::string& name, std::string_view part) { return name.find(part) != std::string::npos; }

// Behaviours attached by a part of the node's name; each test is independent.
struct NameRule {
  const char* part;
  const char* behaviour;
};
// A name can match several rules: "Enemy Bomb" gets both TY_Enemy and TY_Bomb.
constexpr NameRule kBehaviours[] = {
    {LevelContract::kBottleContainerName, "TY_BottleObjs"}, {LevelContract::kSlingShotName, "TY_SlingShot"},
    {LevelContract::kBlinkingName, "TY_SetActive"},       {LevelContract::kEnemyName, "TY_Enemy"},
    {LevelContract::kBombName, "TY_Bomb"},
};

// Drawing layers by a part of the name, in order: the last match wins.
struct LayerRule {
  const char* part;
  const char* layer;
};
// Matching is case-sensitive, hence pairs such as "stone" and "Stone". "Ledge Switch" first gets
// Gameplay, then Foreground from the later "Switch" rule.
constexpr LayerRule kLayers[] = {
    {"Obstacle", "Gameplay"},         {"ledge", "Gameplay"},           {"Ledge", "Gameplay"},
    {"Tramp", "Foreground"},          {"Wind", "Foreground"},          {"WoodBlock", "Foreground"},
    {"Rail Center", "Foreground"},    {"HintArrow", "Foreground"},     {"stone", "Foreground"},
    {"Stone", "Foreground"},          {"Stick", "Foreground"},         {"Spike", "Foreground"},
    {"Dot_unselected", "Foreground"}, {"stick", "Foreground"},         {"Rail Without Wheel", "Foreground"},
    {"switch", "Foreground"},         {"Switch", "Foreground"},        {"woodstick", "Foreground"},
    {"Key", "Foreground"},            {"C1", "Foreground"},            {"C2", "Foreground"},
    {"Bomb", "Foreground"},           {"Barrel", "Foreground"},        {"link", "Foreground"},
    {"Ancient Reflector", "Foreground"}, {"Rotatingblade", "Foreground"}, {"Ice Block", "Foreground"},
};
// "Ps" applies to the node's renderer of any kind, after the sprite rules.
constexpr const char* kAnyRendererPart = "Ps";

// The behaviour is found by its registered name; an unregistered one stops the assembly with a
// ContentError rather than leaving the node without it.
engine::Component* AttachRegistered(engine::GameObject* node, const char* typeName) {
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(typeName);
  if (!type) throw engine::ContentError(std::string("the gameplay class ") + typeName + " is not part of this build");
  return node->AddComponent(*type);
}

// Lists a parent before its children, in depth-first order.
void CollectTree(engine::GameObject* go, std::vector<engine::Handle<engine::GameObject>>& out) {
  out.push_back(go);
  for (engine::Transform* c : go->transform()->children()) CollectTree(c->gameObject(), out);
}

}  // namespace

void TY_Level::Start() { Assemble(); }

void TY_Level::Assemble() {
  if (_assembled) return;
  // Set before the work starts, so a call made while behaviours are being attached returns at once
  // and nothing is attached twice.
  _assembled = true;
  // Tree order, root and inactive nodes included; taken up front because
  // attaching behaviours may wake objects that change the tree.
  std::vector<engine::Handle<engine::GameObject>> nodes;
  CollectTree(gameObject(), nodes);
  for (auto& node : nodes) {
    // A behaviour attached to an earlier node may have destroyed this one. Nodes added during the
    // loop are not in the list and get no rules.
    if (!node) continue;
    AttachByName(node.Get());
    SetLayers(node.Get());
  }
  // Both fields only carry the current node's renderers through SetLayers, so they are cleared
  // once the last node is done.
  spr = nullptr;
  ps = nullptr;
}

void TY_Level::AttachByName(engine::GameObject* node) {
  for (const NameRule& rule : kBehaviours) {
    if (!Contains(node->name, rule.part)) continue;
    engine::Component* c = AttachRegistered(node, rule.behaviour);
    // If several nodes match the slingshot rule, the last one in tree order is kept.
    if (auto* sling = dynamic_cast<TY_SlingShot*>(c)) SlingShot = sling;
  }
}

// A node without a sprite skips the whole layer table, but a "Ps" name can still move its other
// renderer to Foreground.
void TY_Level::SetLayers(engine::GameObject* node) {
  spr = node->GetComponent<engine::SpriteRenderer>();
  ps = node->GetComponent<engine::Renderer>();
  for (const LayerRule& rule : kLayers)
    if (spr && Contains(node->name, rule.part)) spr->sortingLayerName = rule.layer;
  if (ps && Contains(node->name, kAnyRendererPart)) ps->sortingLayerName = "Foreground";
}

GLASSFALL_COMPONENT(TY_Level)
