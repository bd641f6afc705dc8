/*
 * Rewrites the texts and pictures of objects whose names carry a localiser mark. The first
 * instance to wake triggers the run's language choice, which has to precede the first Apply so
 * that the right language is shown. Each instance then applies once on its first enable and
 * subscribes to the change message, whose handler runs Apply again. All routes end in AlterTarget,
 * which parses the name and queries LanguageManager.
 */
#include "localisation/LanguageTool.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"
#include "localisation/LocaliserName.h"

namespace Velmaro::ToolUtil {

namespace {

// Built anew for adding and for removing, so both must name the same object and method for the
// listener to be matched.
MessageCenter::DelMessageDelivery Handler(LanguageTool* tool) { return MessageCenter::DelMessageDelivery(tool, &LanguageTool::AmendInitLanguageTool); }

void Walk(engine::Transform* t, LanguageTool& tool) {
  tool.AlterTarget(t->gameObject());
  // A copy: localising may not reorder children, but a renamed child must not break the walk.
  std::vector<engine::Handle<engine::Transform>> children(t->children().begin(), t->children().end());
  for (auto& c : children)
    if (c) Walk(c.Get(), tool);
}

}  // namespace

void LanguageTool::Reflect(engine::Fields<LanguageTool>& f) { f("Path", &LanguageTool::Path)("_amendTargets", &LanguageTool::_amendTargets); }

void LanguageTool::Awake() {
  if (!IsLanguageToolBool) {
    IsLanguageToolBool = true;  // first, so that a localiser made during the choice does not choose again
    LanguageManager::Instance()->ApplyInitialLanguage();
  }
}

void LanguageTool::OnEnable() {
  // Later enables do nothing: the subscription made the first time is kept until OnDestroy.
  if (_applied) return;
  _applied = true;
  Apply();
  MessageCenter::AddMsgListener(LanguageManager::kChangedMessage, Handler(this));
  _registered = true;
}

void LanguageTool::OnDestroy() {
  if (_registered) MessageCenter::RemoveMsgListener(LanguageManager::kChangedMessage, Handler(this));
  _registered = false;
}

void LanguageTool::AmendInitLanguageTool(MessageEntity*) { Apply(); }

void LanguageTool::Apply() {
  // Without children or extra targets the whole scene is localised, even if this object's own name
  // is marked.
  if (transform()->childCount() > 0 || !_amendTargets.empty()) {
    GetAllChildObjs();
    AmendAllTargets(_amendTargets);
  } else {
    GetAllSceneObjectsWithInactive();
  }
}

void LanguageTool::GetAllChildObjs() { Walk(transform(), *this); }

void LanguageTool::AmendAllTargets(const std::vector<engine::Handle<engine::GameObject>>& amendtargets) {
  // A copy: a target list edited by a localised object's reaction stays as it was for this pass.
  std::vector<engine::Handle<engine::GameObject>> targets = amendtargets;
  for (auto& t : targets)
    if (t) AlterTarget(t.Get());
}

void LanguageTool::GetAllSceneObjectsWithInactive() {
  // Handles are collected before anything is changed, and each is tested again in case its object
  // has gone by then.
  std::vector<engine::Handle<engine::GameObject>> all;
  engine::ForEachSceneObject([&](engine::GameObject* go) { all.emplace_back(go); });
  for (auto& go : all)
    if (go) AlterTarget(go.Get());
}

void LanguageTool::AlterTarget(engine::GameObject* item) {
  if (!item) return;
  auto mark = LocaliserName::Parse(item->name);
  if (!mark) return;
  LanguageManager* lm = LanguageManager::Instance();
  if (auto* text = item->GetComponent<engine::Text>()) {
    // A value that is present but empty, as in "Reward-Get=", still takes the overload that fills
    // the "*".
    text->text = mark->textValue ? lm->GetTextByKey(mark->textKey, *mark->textValue, text) : lm->GetTextByKey(mark->textKey, text);
  }
  if (auto* image = item->GetComponent<engine::Image>()) {
    // With Path "icons/" and the tag "banner#" the key asked for is "icons/banner". A picture that
    // is not found clears the sprite, hence the test before sizing.
    image->sprite = lm->GetImgByKey(Path + mark->pictureKey);
    if (mark->nativeSize && image->sprite) image->SetNativeSize();
  }
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::LanguageTool, "Velmaro.ToolUtil.LanguageTool")
