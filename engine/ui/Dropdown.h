// Dropdown: a control that shows the chosen option in captionText and, when
// clicked, opens a list of every option over the whole canvas; picking one
// sets value and calls onValueChanged; a press beside the list closes it.
// The list is built from `template` (an inactive child holding one item
// named "Item" with a Text and a Toggle or Button) when there is one, else
// from plain images and texts. Items are named "Item N: text".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Image;
class RectTransform;
class Sprite;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };

  std::vector<OptionData> options;
  Handle<Text> captionText;
  Handle<Image> captionImage;
  Handle<RectTransform> templateRect;  // "template" in templates
  Event<int> onValueChanged;

  int value() const { return _value; }
  // Sets the chosen option (clamped to the options), shows it, and calls onValueChanged when it changed.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // Shows the chosen option's text and picture in the caption.
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& more);
  void ClearOptions();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(_list); }
  // The open list (null when closed).
  GameObject* listObject() const { return _list.Get(); }

  void OnPointerClick(PointerEventData& e) override;
  static void Reflect(Fields<Dropdown>& f);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void Set(int v, bool notify);
  GameObject* BuildFromTemplate(Transform* parent);
  GameObject* BuildPlainList(Transform* parent);
  int _value = 0;
  Handle<GameObject> _list, _blocker;
};

}  // namespace engine
