// Toggle: an on/off control. A click flips isOn and calls onValueChanged;
// SetIsOnWithoutNotify sets it quietly (a page restoring a saved setting).
// graphic (the check mark) shows exactly while on. Toggles of one
// ToggleGroup are exclusive: turning one on turns the others off, and unless
// allowSwitchOff the one that is on cannot be clicked off.
#pragma once

#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class Toggle;

class ToggleGroup : public Behaviour {
 public:
  ToggleGroup() { _wantsFrameCalls = false; }
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  Toggle* ActiveToggle() const;
  void SetAllTogglesOff(bool notify = true);
  const std::vector<Toggle*>& toggles() const { return _toggles; }

  static void Reflect(Fields<ToggleGroup>& f);

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void TurnedOn(Toggle* t, bool notify);
  std::vector<Toggle*> _toggles;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  ~Toggle() override;

  Handle<Graphic> graphic;  // the check mark
  Event<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  ToggleGroup* group() const { return _group.Get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  static void Reflect(Fields<Toggle>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();
  bool _isOn = true;
  Handle<ToggleGroup> _group;
  Handle<ToggleGroup> _registeredIn;
};

}  // namespace engine
