/*
 * Keeps each toggle's state, its check mark and its group in step. State changes made by clicks,
 * by code or by the group itself pass through Toggle::Set, which may refuse to turn off the last
 * one on, and which tells the group when a toggle turns on so that it can turn the others off. A
 * toggle is in its group's list only while enabled, and _registeredIn records that membership
 * separately from _group, the group it is assigned to.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEventFields.h"

namespace engine {

// ---- group --------------------------------------------------------------

void ToggleGroup::Register(Toggle* t) {
  if (std::find(_toggles.begin(), _toggles.end(), t) == _toggles.end()) _toggles.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  auto it = std::find(_toggles.begin(), _toggles.end(), t);
  if (it != _toggles.end()) _toggles.erase(it);
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : _toggles)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  // Set refuses to turn off the last toggle on in an exclusive group, so the rule is lifted for
  // the loop and restored afterwards.
  allowSwitchOff = true;
  auto toggles = _toggles;
  for (Toggle* t : toggles) t->Set(false, notify);
  allowSwitchOff = keep;
}

void ToggleGroup::TurnedOn(Toggle* on, bool notify) {
  // Loops over a copy, because a listener called from Set may enable, disable or regroup a toggle
  // and so change _toggles.
  auto toggles = _toggles;
  for (Toggle* t : toggles)
    if (t != on && t->isOn()) t->Set(false, notify);
}

void ToggleGroup::Reflect(Fields<ToggleGroup>& f) { f("allowSwitchOff", &ToggleGroup::allowSwitchOff); }
GLASSFALL_COMPONENT(ToggleGroup)

// ---- toggle -------------------------------------------------------------

Toggle::~Toggle() {
  // The group holds plain pointers, so a toggle must leave the list before it goes away.
  if (ToggleGroup* g = _registeredIn.Get()) g->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = _registeredIn.Get()) old->Unregister(this);
  _registeredIn.Reset();
  _group = g;
  if (g && isActiveAndEnabled()) {
    g->Register(this);
    _registeredIn = g;
    // Joining while on turns the group's other toggles off with notification, whereas OnEnable
    // does it quietly.
    if (_isOn) g->TurnedOn(this, true);
  }
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = _group.Get()) {
    g->Register(this);
    _registeredIn = g;
    // If several toggles start on, the last one enabled stays on: A registers, then B registers
    // and turns A off.
    if (_isOn) g->TurnedOn(this, false);
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = _registeredIn.Get()) g->Unregister(this);
  _registeredIn.Reset();
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  ToggleGroup* g = _registeredIn.Get();
  // The only one on in an exclusive group stays on.
  if (!value && _isOn && g && !g->allowSwitchOff) {
    bool otherOn = false;
    for (Toggle* t : g->toggles()) otherOn = otherOn || (t != this && t->isOn());
    if (!otherOn) return;
  }
  if (value == _isOn) return;
  // Must be set before TurnedOn. When B is turned on while A is on, A.Set(false) looks for another
  // toggle that is on and finds B; otherwise A would refuse. With notification, A's listeners
  // therefore run before B's.
  _isOn = value;
  ShowGraphic();
  if (_isOn && g) g->TurnedOn(this, notify);
  if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::ShowGraphic() {
  // This graphic is Toggle's own field, which hides Selectable::graphic(), so the check mark and
  // the tinted graphic can be different objects.
  if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::Reflect(Fields<Toggle>& f) {
  // Bound to the member itself, so loading a value does not go through Set; OnEnable brings the
  // group and the check mark into line.
  f("isOn", &Toggle::_isOn)("graphic", &Toggle::graphic)("group", &Toggle::_group)(
      "onValueChanged", &Toggle::onValueChanged);
}
GLASSFALL_COMPONENT(Toggle)

}  // namespace engine
