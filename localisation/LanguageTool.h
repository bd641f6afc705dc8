// The scene localiser: a behaviour that designers put on scene objects and
// page templates so that texts and pictures follow the chosen language. It
// localises the objects whose names carry the mark (LocaliserName.h) in its
// own subtree and its extra targets, or, alone on an empty object, every
// object of the loaded scenes; and again at every language change. The first
// localiser of a program run also makes the run's initial language choice.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/core/MessageCenter.h"

namespace engine {
class GameObject;
}

namespace Velmaro::ToolUtil {

class LanguageTool : public engine::Behaviour {
 public:
  // Set once the run's initial language choice has been made.
  inline static bool IsLanguageToolBool = false;

  // Put in front of every picture key (not of text keys).
  std::string Path;
  // Objects localised besides this object's own subtree.
  std::vector<engine::Handle<engine::GameObject>> _amendTargets;

  // Re-applies localisation (the handler of "AmendInitLanguageTool"; the entity is ignored).
  void AmendInitLanguageTool(MessageEntity* entity);
  // This object and every descendant, active or not, parent before children.
  void GetAllChildObjs();
  void AmendAllTargets(const std::vector<engine::Handle<engine::GameObject>>& amendtargets);
  // Every object of the loaded scenes, inactive ones too (templates excluded).
  void GetAllSceneObjectsWithInactive();
  // Localises one object by its name: its text widget, its image, or both.
  void AlterTarget(engine::GameObject* item);

  static void Reflect(engine::Fields<LanguageTool>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Apply();
  bool _applied = false;
  bool _registered = false;
};

}  // namespace Velmaro::ToolUtil
