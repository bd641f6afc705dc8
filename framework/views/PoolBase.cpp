/*
 * Switches the whole game object, not just the component, for Des, Show and Hide, and gives the
 * engine's field list the members IsSole, IsCreate and Layout under their text names.
 */
#include "framework/views/PoolBase.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace KQ {

void PoolBase::Des() { gameObject()->SetActive(false); }

void PoolBase::Reflect(engine::Fields<PoolBase>& f) { f("IsSole", &PoolBase::IsSole)("IsCreate", &PoolBase::IsCreate); }

void ViewPage::Show() { gameObject()->SetActive(true); }
void ViewPage::Hide() { gameObject()->SetActive(false); }

void ViewPage::Reflect(engine::Fields<ViewPage>& f) { f("Layout", &ViewPage::Layout); }

}  // namespace KQ

GLASSFALL_COMPONENT_NAMED(KQ::PoolBase, "KQ.PoolBase")
GLASSFALL_COMPONENT_NAMED(KQ::ViewPage, "KQ.ViewPage")
