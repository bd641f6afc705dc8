/*
 * Splits an object's name into its tag, then reads the tag twice, once as a text key and once as a
 * picture key; the caller uses whichever fits the object's widgets.
 */
#include "localisation/LocaliserName.h"

namespace Velmaro::ToolUtil {

namespace {

// The piece at index of s split at every sep (empty pieces kept); "" when there are fewer pieces.
std::string_view Piece(std::string_view s, char sep, size_t index) {
  // For "Logo-banner#", "-" and index 1, the separator is at 4, so start becomes 5 and the result
  // is "banner#".
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    size_t next = s.find(sep, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  size_t end = s.find(sep, start);
  return s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

std::optional<LocaliserName> LocaliserName::Parse(std::string_view name) {
  if (name.find('-') == std::string_view::npos) return std::nullopt;
  LocaliserName out;
  out.tag = std::string(Piece(name, '-', 1));
  if (out.tag.find('=') != std::string::npos) {
    out.textKey = std::string(Piece(out.tag, '=', 0));
    out.textValue = std::string(Piece(out.tag, '=', 1));
  } else {
    out.textKey = out.tag;
  }
  // Independent of the "=" reading: "Get=50" keeps "Get=50" as its picture key.
  if (out.tag.find('#') != std::string::npos) {
    out.pictureKey = std::string(Piece(out.tag, '#', 0));
    out.nativeSize = true;
  } else {
    out.pictureKey = out.tag;
  }
  return out;
}

}  // namespace Velmaro::ToolUtil
