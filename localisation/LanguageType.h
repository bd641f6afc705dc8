// The languages the game shows. A language's value is also the index of its
// column in every row of the text table; column 0 (Key) holds the row's key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LanguageType : int32_t {
  Key = 0,
  En = 1,
  PT = 2,
  JP = 3,
  Thai = 4,
  Ru = 5,
  My = 6,
  Vi = 7,
  Ar = 8,
  Tr = 9,
  Phi = 10,
  CN = 11,
  De = 12,
  IDN = 13,
  Es = 14,
  Fr = 15,
  TW = 16,
  Kr = 17,
  Br = 18,
  MX = 19,
};

namespace language {

// Number of LanguageType members, hence of cells in every table row.
inline constexpr int kCount = 20;

// True for the values 0 to 19.
constexpr bool IsValid(int value) { return value >= 0 && value < kCount; }
constexpr int ToInt(LanguageType t) { return static_cast<int>(t); }
// The member of a stored value; nullopt outside 0 to 19.
std::optional<LanguageType> FromInt(int value);

// The member's name as written in code and on folders ("PT", "Thai"); "" for an invalid value.
std::string_view MemberName(LanguageType t);
// The member whose name is exactly name; nullopt when none.
std::optional<LanguageType> FromMemberName(std::string_view name);

// The name the language calls itself (GetNameByKey): "English" for Key, En
// and Br, and for any value outside 2 to 19.
std::string_view DisplayName(LanguageType t);

// Whether the language is written right to left (Arabic): pages mirror
// their counters and cards for it.
constexpr bool IsRightToLeft(LanguageType t) { return t == LanguageType::Ar; }

// The label the language drop-down offers; members without a label of their
// own show their member name.
std::string_view DropdownLabel(LanguageType t);

// The language a device region selects on first start, compared exactly
// (case-sensitive): "BR" gives Br, "us" or "" gives En by default.
LanguageType FromRegion(std::string_view region);

// Every member in value order.
const std::array<LanguageType, kCount>& All();

}  // namespace language
