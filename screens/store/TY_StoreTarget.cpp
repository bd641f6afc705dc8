/*
 * Switches an item's three controls on and off as whole objects, from the two flags it is given
 * and with no memory of earlier calls.
 */
#include "screens/store/TY_StoreTarget.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void TY_StoreTarget::ShowState(bool owned, bool chosen) {
  // Ownership outranks the choice: a look passed as chosen but not owned still shows only its buy
  // button.
  if (Btn) Btn->gameObject()->SetActive(!owned);
  if (SELECT) SELECT->gameObject()->SetActive(owned && !chosen);
  if (SELECTED) SELECTED->SetActive(owned && chosen);
}

void TY_StoreTarget::Reflect(engine::Fields<TY_StoreTarget>& f) {
  f("Icon", &TY_StoreTarget::Icon)("Btn", &TY_StoreTarget::Btn)("BtnText", &TY_StoreTarget::BtnText)(
      "SELECT", &TY_StoreTarget::SELECT)("SELECTED", &TY_StoreTarget::SELECTED);
}

GLASSFALL_COMPONENT(TY_StoreTarget)
