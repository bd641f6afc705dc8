/*
 * Hands the Tip key to the shared tips view on a click; an empty key shows nothing.
 */
#include "screens/home/TY_TipOnPress.h"

#include "engine/core/Fields.h"
#include "widgets/TipsView.h"

void TY_TipOnPress::OnPointerClick(engine::PointerEventData&) {
  if (!Tip.empty()) Velmaro::ToolUtil::TipsView::Instance()->OpenTipsView(Tip);
}

void TY_TipOnPress::Reflect(engine::Fields<TY_TipOnPress>& f) { f("Tip", &TY_TipOnPress::Tip); }

GLASSFALL_COMPONENT(TY_TipOnPress)
