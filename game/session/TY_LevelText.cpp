/*
 * Passes the caption through to the bound Level text; with nothing bound, writes are dropped and
 * reads give an empty string.
 */
#include "game/session/TY_LevelText.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

void TY_LevelText::SetText(const std::string& caption) {
  if (Level) Level->text = caption;
}

std::string TY_LevelText::GetText() const { return Level ? Level->text : std::string(); }

void TY_LevelText::Reflect(engine::Fields<TY_LevelText>& f) { f("Level", &TY_LevelText::Level); }

GLASSFALL_COMPONENT(TY_LevelText)
