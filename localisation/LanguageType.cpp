/*
 * Answers every language lookup from one constant table with a row per LanguageType member.
 * Lookups by value index the table directly, so its rows must stay in enum order; lookups by name
 * or region scan it and take the first match. Nothing here changes at run time.
 */
#include "localisation/LanguageType.h"

namespace language {

namespace {

// The views point at string literals, so what the lookups return stays valid for the whole run.
struct LanguageInfo {
  std::string_view member;
  std::string_view displayName;
  std::string_view dropdownLabel;  // empty: the member name is shown
  std::string_view region;         // empty: no region selects it
};

// In value order: index = LanguageType value.
constexpr std::array<LanguageInfo, kCount> kInfo = {{
    {"Key", "English", "Key", ""},
    {"En", "English", "English", "US"},
    {"PT", "português", "葡葡萄牙", "PT"},
    {"JP", "日本語", "日本", "JP"},
    {"Thai", "ประเทศไทย", "泰国", "TH"},
    {"Ru", "русский", "俄语", "RU"},
    {"My", "Bahasa Malaysia", "", ""},
    {"Vi", "Tiếng Việt", "越南", "VN"},
    {"Ar", "العربية", "", ""},
    {"Tr", "Türkçe", "", ""},
    {"Phi", "Pilipinas", "菲律宾", "PH"},
    {"CN", "中文(简体)", "", "CN"},
    {"De", "Deutsch", "德国", "DE"},
    {"IDN", "Indonesia", "印度尼西亚", "ID"},
    {"Es", "español", "西班牙", "ES"},
    {"Fr", "français", "法国", "FR"},
    {"TW", "中文(繁体)", "台灣", "TW"},
    {"Kr", "한국인", "韩国", "KR"},
    {"Br", "English", "巴西", "BR"},
    {"MX", "español", "墨西哥", "MX"},
}};

// Filled at compile time by casting 0 to 19, which relies on the enum values having no gaps.
constexpr std::array<LanguageType, kCount> kAll = [] {
  std::array<LanguageType, kCount> a{};
  for (int i = 0; i < kCount; ++i) a[static_cast<size_t>(i)] = static_cast<LanguageType>(i);
  return a;
}();

// An enum variable can hold a number outside its members, for example after a cast, so the index
// is checked and null returned.
const LanguageInfo* Info(LanguageType t) {
  int v = ToInt(t);
  return IsValid(v) ? &kInfo[static_cast<size_t>(v)] : nullptr;
}

}  // namespace

std::optional<LanguageType> FromInt(int value) {
  if (!IsValid(value)) return std::nullopt;
  return static_cast<LanguageType>(value);
}

std::string_view MemberName(LanguageType t) {
  const LanguageInfo* info = Info(t);
  return info ? info->member : std::string_view{};
}

std::optional<LanguageType> FromMemberName(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (kInfo[static_cast<size_t>(i)].member == name) return static_cast<LanguageType>(i);
  return std::nullopt;
}

std::string_view DisplayName(LanguageType t) {
  int v = ToInt(t);
  // Covers Key and En as well as values such as -1 or 20, which would index outside the table.
  if (v < 2 || v > 19) return "English";
  return kInfo[static_cast<size_t>(v)].displayName;
}

std::string_view DropdownLabel(LanguageType t) {
  const LanguageInfo* info = Info(t);
  if (!info) return {};
  // My has an empty label, for instance, and is listed as "My".
  return info->dropdownLabel.empty() ? info->member : info->dropdownLabel;
}

LanguageType FromRegion(std::string_view region) {
  // The Key row's region is empty and comes first, so without this test an empty region would
  // select Key.
  if (region.empty()) return LanguageType::En;
  for (int i = 0; i < kCount; ++i)
    if (kInfo[static_cast<size_t>(i)].region == region) return static_cast<LanguageType>(i);
  return LanguageType::En;
}

const std::array<LanguageType, kCount>& All() { return kAll; }

}  // namespace language
