// TipsView: short tips that rise, fade and vanish on their own (each a clone
// of the child "TipsUI", living 2 s), and the loading overlay (child
// "LoadUI") with its spinning indicator ("LoadUI/loading", 100 degrees per
// second) that the ad layer opens while an ad loads and closes when the
// outcome arrives. Placed in the scene from "Prefabs/UI/TipsView"; an
// instance made without that look builds it from the same template.
#pragma once

#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/core/Singleton.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Velmaro::ToolUtil {

class TipsView : public Singleton<TipsView> {
 public:
  static constexpr const char* kTemplate = "Prefabs/UI/TipsView";
  static constexpr const char* kDefaultLoadText = "Show Ad";

  // A tip of the text of key tips in the current language (tips itself when
  // it is not a key, so an already translated text comes back unchanged).
  void OpenTipsView(const std::string& tips);
  // The overlay with the text "Show Ad", or with tips (untranslated), spinner running.
  void OpenLoadUI();
  void OpenLoadUI(const std::string& tips);
  // Stops the spinner and hides the overlay; harmless when it is hidden.
  void CloseLoadUI();

  // The tip template, the text inside it, where a tip starts and where it rises to.
  engine::Handle<engine::Image> _tipsUI;
  engine::Handle<engine::Text> _tipsText;
  engine::Vec3 _startPos{0, -50, 0};
  engine::Vec3 _endPos{0, 50, 0};
  // The overlay and its spinning indicator.
  engine::Handle<engine::GameObject> _loadUI;
  engine::Handle<engine::Transform> _loading;
  // The spin angle in degrees: it keeps growing, so a new overlay continues where the last stopped.
  float _loadingZ = 0;
  bool _loadingAnim = false;

  // Seconds of a tip's life and of its fades.
  static constexpr float kFadeInSeconds = 1.0f;
  static constexpr float kRiseSeconds = 2.0f;
  static constexpr float kFadeOutAfter = 1.5f;
  static constexpr float kFadeOutSeconds = 0.5f;
  static constexpr float kSpinDegreesPerSecond = 100.0f;

  static void Reflect(engine::Fields<TipsView>& f);

 protected:
  void Start() override;
  void Update() override;

 private:
  // Finds the children by name, building the look from the template when this
  // object has none of them (an instance made on a bare object).
  void FindParts();
  void FindLoadUI();
};

}  // namespace Velmaro::ToolUtil
