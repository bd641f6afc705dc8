// Tag types that tell the two copies of a framework mechanism apart (the
// game's KQ copy and the SDK's Velmaro::ToolUtil copy).
#pragma once

namespace framework {
struct KQTag {};
struct ToolUtilTag {};
}  // namespace framework
