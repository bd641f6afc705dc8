/*
 * Hands a scene's reflected gravity value to the engine-wide physics when the component wakes;
 * Reflect exposes it to loading by name.
 */
#include "engine/physics/Physics2DSettings.h"

#include "engine/core/Fields.h"
#include "engine/physics/Physics2D.h"

namespace engine {

void Physics2DSettings::Awake() { Physics2D::SetGravity(gravity); }

void Physics2DSettings::Reflect(Fields<Physics2DSettings>& f) { f("gravity", &Physics2DSettings::gravity); }

}  // namespace engine

GLASSFALL_COMPONENT_NAMED(engine::Physics2DSettings, "Physics2DSettings")
