// The naming convention by which designers mark scene objects for the scene
// localiser: everything before the first "-" is free, the piece after it (up
// to a next "-") is the tag, anything after a second "-" is ignored.
//   Title-Play       text of key Play
//   Reward-Get=50    text of key Get with 50 at its "*"
//   Logo-banner#     picture banner of the current language, at its own size
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Velmaro::ToolUtil {

struct LocaliserName {
  std::string tag;
  // Text: the key, and the value for its "*" when the tag holds "=".
  std::string textKey;
  std::optional<std::string> textValue;
  // Picture: the key (the whole tag unless it holds "#"), and whether the
  // image takes the picture's own size (the tag holds "#").
  std::string pictureKey;
  bool nativeSize = false;

  // nullopt when name carries no "-" (not marked).
  static std::optional<LocaliserName> Parse(std::string_view name);
};

}  // namespace Velmaro::ToolUtil
