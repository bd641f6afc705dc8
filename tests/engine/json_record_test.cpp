/*
 * Checks that records turn into compact JSON text and back through WriteRecord, ReadRecord and the
 * converters for single values. Each record type lists its members in a static Describe, and that
 * list fixes the order of writing, the names used in reading and the order in which missing or
 * unfit members are reported. Reading changes only what the text supplies in a fitting form, so
 * the table of read cases works on a pre-filled record and also compares the list of fallbacks.
 * Round trips, range checks and parse failures follow.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/json/Record.h"

using engine::Json;
using engine::ReadRecord;
using engine::RecordFields;
using engine::WriteRecord;

namespace {

struct Sound {
  float BGValue = 1;
  float EffectValue = 1;
  bool IsBgMusic = true;
  bool IsEffectMusic = true;
  bool IsShake = true;
  bool operator==(const Sound&) const = default;
  static void Describe(RecordFields<Sound>& r) {
    r("BGValue", &Sound::BGValue)("EffectValue", &Sound::EffectValue)("IsBgMusic", &Sound::IsBgMusic)(
        "IsEffectMusic", &Sound::IsEffectMusic)("IsShake", &Sound::IsShake);
  }
};

struct Item {
  // A default that is not blank shows when an array element was read without a Name: {"Count":3}
  // gives "none" and 3.
  std::string Name = "none";
  int Count = 0;
  bool operator==(const Item&) const = default;
  static void Describe(RecordFields<Item>& r) { r("Name", &Item::Name)("Count", &Item::Count); }
};

enum class Look { Plain = 0, Striped = 1, Golden = 2 };

struct Progress {
  int Coin = 0;
  std::vector<int> Levels{1, 1, 1};
  std::vector<std::vector<int>> Stars{{0, 0}, {0}};
  std::vector<bool> Owned{false, false};
  double Played = 0;
  std::string Name;
  Look BallLook = Look::Plain;
  Sound Music;
  std::vector<Item> Items;
  // Unlike a plain vector it has two empty states: unset is written as null, set but empty as [].
  std::optional<std::vector<int>> Extra;
  std::map<std::string, long long> Counters;
  Json Free;
  bool operator==(const Progress&) const = default;
  static void Describe(RecordFields<Progress>& r) {
    r("Coin", &Progress::Coin)("Levels", &Progress::Levels)("Stars", &Progress::Stars)("Owned", &Progress::Owned)(
        "Played", &Progress::Played)("Name", &Progress::Name)("BallLook", &Progress::BallLook)(
        "Music", &Progress::Music)("Items", &Progress::Items)("Extra", &Progress::Extra)(
        "Counters", &Progress::Counters)("Free", &Progress::Free);
  }
};

// A record whose members partly live in a base struct.
struct SaveBase {
  int Version = 1;
};
struct Derived : SaveBase {
  int Coin = 0;
  // Version is declared in SaveBase, so &Derived::Version has the type int SaveBase::*. The field
  // list has to accept such pointers beside those of Derived itself.
  static void Describe(RecordFields<Derived>& r) { r("Coin", &Derived::Coin)("Version", &Derived::Version); }
};

// A float must stay a float on its way into the text: widened to double, 0.1f would be written as
// 0.10000000149011612.
std::string JsonText(float v) { return engine::DumpCompact(engine::ValueToJson(v)); }
std::string JsonText(double v) { return engine::DumpCompact(engine::ValueToJson(v)); }

TEST(JsonRecordTest, WritesCompactlyInDeclarationOrder) {
  Progress p;
  p.Coin = 230;
  p.Levels = {4, 1, 1};
  p.Stars = {{3, 2, 0}, {}};
  p.Owned = {true, false};
  p.Played = 12.5;
  p.Name = "Ünïcode \"quoted\"";
  p.BallLook = Look::Golden;
  p.Music.BGValue = 0.8f;
  p.Music.IsShake = false;
  p.Items = {{"key", 2}};
  // std::map sorts its keys, so a is written before b whatever the order here, while Free keeps z
  // before a as it was parsed.
  p.Counters = {{"b", 2}, {"a", 1}};
  p.Free = Json::parse(R"({"z":1,"a":[true]})");
  EXPECT_EQ(WriteRecord(p),
            "{\"Coin\":230,\"Levels\":[4,1,1],\"Stars\":[[3,2,0],[]],\"Owned\":[true,false],\"Played\":12.5,"
            "\"Name\":\"Ünïcode \\\"quoted\\\"\",\"BallLook\":2,"
            "\"Music\":{\"BGValue\":0.8,\"EffectValue\":1,\"IsBgMusic\":true,\"IsEffectMusic\":true,\"IsShake\":false},"
            "\"Items\":[{\"Name\":\"key\",\"Count\":2}],\"Extra\":null,\"Counters\":{\"a\":1,\"b\":2},"
            "\"Free\":{\"z\":1,\"a\":[true]}}");
}

TEST(JsonRecordTest, SoundSettingsHaveTheirStoredForm) {
  EXPECT_EQ(WriteRecord(Sound{}),
            "{\"BGValue\":1,\"EffectValue\":1,\"IsBgMusic\":true,\"IsEffectMusic\":true,\"IsShake\":true}");
  Sound quiet{0.3f, 0.05f, false, true, false};
  EXPECT_EQ(WriteRecord(quiet),
            "{\"BGValue\":0.3,\"EffectValue\":0.05,\"IsBgMusic\":false,\"IsEffectMusic\":true,\"IsShake\":false}");
}

TEST(JsonRecordTest, MembersOfABaseAreListedLikeOwnOnes) {
  Derived d;
  d.Coin = 5;
  d.Version = 3;
  EXPECT_EQ(WriteRecord(d), "{\"Coin\":5,\"Version\":3}");
  Derived e;
  EXPECT_TRUE(ReadRecord(e, "{\"Version\":9,\"Coin\":4}").Complete());
  EXPECT_EQ(e.Version, 9);
  EXPECT_EQ(e.Coin, 4);
}

TEST(JsonRecordTest, NumbersAreWrittenInTheirShortestExactForm) {
  struct Case {
    float value;
    const char* text;
  };
  // Whole numbers are written without a fraction, except -0.0, whose sign would be lost if it were
  // read back as an integer 0. FLT_TRUE_MIN needs one digit only, since no other float is nearer
  // to 1e-45.
  const Case floats[] = {
      {1.0f, "1"},          {0.5f, "0.5"},
      {0.1f, "0.1"},        {0.3f, "0.3"},
      {-2.25f, "-2.25"},    {1.0f / 3.0f, "0.33333334"},
      {100.0f, "100"},      {16777215.0f, "16777215"},
      {16777216.0f, "16777216"}, {1281437718282240.0f, "1.2814377e+15"},
      {1e20f, "1e+20"},     {FLT_MAX, "3.4028235e+38"},
      {FLT_TRUE_MIN, "1e-45"}, {1.17549435e-38f, "1.1754944e-38"},
      {-0.0f, "-0.0"},      {0.0f, "0"},
  };
  for (const auto& c : floats) EXPECT_EQ(JsonText(c.value), c.text) << "float " << c.text;
  struct DCase {
    double value;
    const char* text;
  };
  const DCase doubles[] = {{3.0, "3"}, {0.1, "0.1"}, {-1.5, "-1.5"}, {1e300, "1e+300"}, {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& c : doubles) EXPECT_EQ(JsonText(c.value), c.text) << "double " << c.text;
  EXPECT_EQ(engine::DumpCompact(engine::ValueToJson(3)), "3");
  // JSON has no infinities or NaN: they are written as null and read back as a fallback.
  EXPECT_EQ(JsonText(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(JsonText(std::nan("")), "null");
}

TEST(JsonRecordTest, EveryFloatReadsBackBitForBitAndNoLongerThanNeeded) {
  std::mt19937 rng(7);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    // Any bit pattern is taken as a float, so tiny, huge and negative values all occur. One
    // pattern in 256 is an infinity or NaN and is skipped, about 780 of the 200,000, which leaves
    // the final bound of 190,000 well in reach.
    uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    ++checked;
    std::string text = JsonText(f);
    float back = 0;
    ASSERT_TRUE(engine::ValueFromJson(back, Json::parse(text))) << text;
    uint32_t backBits;
    std::memcpy(&backBits, &back, sizeof back);
    // Compared as bits, because == would let -0.0 pass for 0.0.
    ASSERT_EQ(backBits, bits) << "float " << text;
    // No more significant digits than the shortest form of the float itself.
    char shortest[64];
    auto res = std::to_chars(shortest, shortest + sizeof shortest, f);
    // Counts significant digits: the exponent is cut off, then leading and trailing zeros go.
    // "0.00120" leaves 12 and so gives 2, and "1.5e+20" gives 2 as well. Counting digits, not
    // characters, leaves the choice between plain and exponent notation free.
    auto digits = [](std::string_view s) {
      size_t e = s.find_first_of("eE");
      s = s.substr(0, e);
      std::string d;
      for (char ch : s)
        if (ch >= '0' && ch <= '9') d += ch;
      size_t first = d.find_first_not_of('0');
      d = first == std::string::npos ? "" : d.substr(first);
      while (!d.empty() && d.back() == '0') d.pop_back();
      return d.size();
    };
    std::string_view best(shortest, static_cast<size_t>(res.ptr - shortest));
    ASSERT_LE(digits(text), digits(best)) << text << " vs " << best;
  }
  EXPECT_GT(checked, 190000);
}

// Reading: the object starts with known values; each case says what the text changes.
struct ReadCase {
  const char* what;
  const char* text;
  std::function<void(Progress&)> expect;  // applied to the pre-filled record: the expected result
  // Compared as a list, so the order counts. A member absent as a whole appears under its own
  // name, one inside a nested record with its path, as in Music.BGValue or Items[1].Name, elements
  // counted from 0.
  std::vector<std::string> fallbacks;
  bool parsed = true;
};

// Coin, Name, Music.BGValue, Items, Extra, Counters and Free differ here from the defaults of
// Progress, so a read that reset them instead of keeping them would show.
Progress Prefilled() {
  Progress p;
  p.Coin = 7;
  p.Levels = {1, 1, 1};
  p.Name = "first";
  p.Music.BGValue = 0.25f;
  p.Items = {{"old", 1}};
  p.Extra = std::vector<int>{9};
  p.Counters = {{"kept", 1}};
  p.Free = 5;
  return p;
}

// Must follow the order of Progress::Describe; a member added there has to be added here too, or
// the expected lists no longer match.
const std::vector<std::string> kAll{"Coin", "Levels", "Stars", "Owned", "Played", "Name",
                                    "BallLook", "Music", "Items", "Extra", "Counters", "Free"};

// Keeps the order of kAll. A name that is not in kAll removes nothing, so a misspelt one shows up
// as a longer list than expected.
std::vector<std::string> AllBut(std::initializer_list<const char*> present) {
  std::vector<std::string> out;
  for (const auto& m : kAll) {
    bool found = false;
    for (const char* p : present) found = found || m == p;
    if (!found) out.push_back(m);
  }
  return out;
}

TEST(JsonRecordTest, ReadingReplacesKeepsAndReports) {
  const ReadCase cases[] = {
      {"a whole record",
       R"({"Coin":30,"Levels":[2,1,1],"Stars":[[3],[1,2]],"Owned":[true,true],"Played":1.5,"Name":"n",)"
       R"("BallLook":1,"Music":{"BGValue":0.5,"EffectValue":0,"IsBgMusic":false,"IsEffectMusic":true,"IsShake":true},)"
       R"("Items":[],"Extra":null,"Counters":{"x":3},"Free":[1,"a"]})",
       [](Progress& p) {
         p.Coin = 30;
         p.Levels = {2, 1, 1};
         p.Stars = {{3}, {1, 2}};
         p.Owned = {true, true};
         p.Played = 1.5;
         p.Name = "n";
         p.BallLook = Look::Striped;
         p.Music = {0.5f, 0, false, true, true};
         p.Items = {};
         p.Extra.reset();
         p.Counters = {{"x", 3}};
         p.Free = Json::parse(R"([1,"a"])");
       },
       {}},
      {"missing members keep their values", R"({"Coin":3})", [](Progress& p) { p.Coin = 3; }, AllBut({"Coin"})},
      {"members of the wrong type keep their values",
       R"({"Coin":"30","Levels":{"0":1},"Name":5,"Owned":[1,0],"Played":"1","BallLook":true,"Extra":"x","Counters":[]})",
       [](Progress&) {}, kAll},
      {"unknown members are ignored", R"({"Coin":4,"Gems":99,"Levels":[5]})",
       [](Progress& p) {
         p.Coin = 4;
         p.Levels = {5};
       },
       AllBut({"Coin", "Levels"})},
      {"a stored array keeps its stored length, longer or shorter", R"({"Levels":[1,2,3,4,5,6],"Stars":[[]]})",
       [](Progress& p) {
         // Levels grows from three elements to six and Stars shrinks from two rows to one empty
         // row: the stored array replaces the old one and is not merged into it.
         p.Levels = {1, 2, 3, 4, 5, 6};
         p.Stars = {{}};
       },
       AllBut({"Levels", "Stars"})},
      {"one bad element rejects the whole array", R"({"Levels":[1,"2",3],"Stars":[[1],[true]]})", [](Progress&) {},
       kAll},
      {"whole numbers written with a fraction are integers", R"({"Coin":12.0,"Played":3})",
       [](Progress& p) {
         // 12.0 has no fractional part and fits an int; 2.5 and 3000000000, in the next case, are
         // refused, the latter being above 2147483647.
         p.Coin = 12;
         p.Played = 3;
       },
       AllBut({"Coin", "Played"})},
      {"fractions and out-of-range numbers are not integers", R"({"Coin":2.5,"Levels":[3000000000]})",
       [](Progress&) {}, kAll},
      {"a nested record is read member by member",
       R"({"Music":{"BGValue":"loud","EffectValue":0.75,"Extra":1}})",
       [](Progress& p) { p.Music.EffectValue = 0.75f; },
       {"Coin", "Levels", "Stars", "Owned", "Played", "Name", "BallLook", "Music.BGValue", "Music.IsBgMusic",
        "Music.IsEffectMusic", "Music.IsShake", "Items", "Extra", "Counters", "Free"}},
      {"a nested record that is not an object falls back whole", R"({"Music":[0.5]})", [](Progress&) {}, kAll},
      {"records in an array start from their defaults", R"({"Items":[{"Name":"a","Count":2},{"Count":3}]})",
       [](Progress& p) { p.Items = {{"a", 2}, {"none", 3}}; },
       {"Coin", "Levels", "Stars", "Owned", "Played", "Name", "BallLook", "Music", "Items[1].Name", "Extra",
        "Counters", "Free"}},
      {"null empties an optional member", R"({"Extra":null})", [](Progress& p) { p.Extra.reset(); },
       AllBut({"Extra"})},
      {"maps are replaced whole", R"({"Counters":{"a":1,"b":-2}})",
       [](Progress& p) { p.Counters = {{"a", 1}, {"b", -2}}; }, AllBut({"Counters"})},
      {"a number too large for a float is of the wrong type",
       R"({"Music":{"BGValue":1e300,"EffectValue":null,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true}})",
       [](Progress&) {},
       {"Coin", "Levels", "Stars", "Owned", "Played", "Name", "BallLook", "Music.BGValue", "Music.EffectValue",
        "Items", "Extra", "Counters", "Free"}},
      {"invalid JSON is nothing read", R"({"Coin":3,)", [](Progress&) {}, kAll, false},
      {"an empty text is nothing read", "", [](Progress&) {}, kAll, false},
      {"JSON that is not an object is nothing read", "[1,2]", [](Progress&) {}, kAll, false},
      {"null is nothing read", "null", [](Progress&) {}, kAll, false},
      {"invalid UTF-8 is nothing read", "{\"Name\":\"\xff\xfe\"}", [](Progress&) {}, kAll, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Progress p = Prefilled();
    // Starts from the same values as p, and the case then changes only what the text should
    // change, so members that must stay untouched are compared as well.
    Progress expected = Prefilled();
    c.expect(expected);
    engine::RecordRead r = ReadRecord(p, c.text);
    EXPECT_EQ(r.parsed, c.parsed);
    EXPECT_EQ(r.fallbacks, c.fallbacks);
    EXPECT_EQ(r.Complete(), c.parsed && c.fallbacks.empty());
    EXPECT_TRUE(p == expected) << "read:     " << WriteRecord(p) << "\nexpected: " << WriteRecord(expected);
  }
}

TEST(JsonRecordTest, WhatIsWrittenReadsBackEqual) {
  Progress p;
  p.Coin = -40;
  p.Levels = {81, 2};
  p.Stars = {std::vector<int>(81, 3), {1, 0, 2}};
  p.Owned = {true};
  p.Played = 0.1 + 0.2;
  p.Name = "花费金币";
  p.BallLook = Look::Striped;
  p.Music = {0.1f, 0.7f, false, false, true};
  p.Items = {{"a", 1}, {"b", 2}};
  // An empty list inside the optional has to come back as that and not as unset. The counter
  // below, 1LL << 40 = 1099511627776, is beyond a 32-bit int.
  p.Extra = std::vector<int>{};
  p.Counters = {{"gd_game_end_0010", 1LL << 40}};
  p.Free = Json::parse(R"({"k":[null,1.5,"x"]})");
  // Read into a filled record, not a fresh one, so that anything the text failed to overwrite
  // would be left behind and break the comparison.
  Progress q = Prefilled();
  engine::RecordRead r = ReadRecord(q, WriteRecord(p));
  EXPECT_TRUE(r.Complete());
  EXPECT_TRUE(p == q) << WriteRecord(q);
  EXPECT_EQ(WriteRecord(q), WriteRecord(p));
}

TEST(JsonRecordTest, IntegersAreRangeChecked) {
  int i = 1;
  EXPECT_FALSE(engine::ValueFromJson(i, Json::parse("2147483648")));
  EXPECT_TRUE(engine::ValueFromJson(i, Json::parse("-2147483648")));
  EXPECT_EQ(i, -2147483648);
  unsigned char small = 3;
  // A plain cast would turn 256 into 0 and -1 into 255. Both reads fail and small keeps its 3.
  EXPECT_FALSE(engine::ValueFromJson(small, Json::parse("256")));
  EXPECT_FALSE(engine::ValueFromJson(small, Json::parse("-1")));
  EXPECT_EQ(small, 3);
  long long big = 0;
  // This limit is not exact in a double, which would round it up to 2^63, so integers must not
  // pass through one on the way.
  EXPECT_TRUE(engine::ValueFromJson(big, Json::parse("9223372036854775807")));
  EXPECT_EQ(big, std::numeric_limits<long long>::max());
  unsigned long long ubig = 0;
  EXPECT_TRUE(engine::ValueFromJson(ubig, Json::parse("18446744073709551615")));
  EXPECT_EQ(ubig, std::numeric_limits<unsigned long long>::max());
  bool b = false;
  EXPECT_FALSE(engine::ValueFromJson(b, Json::parse("1"))) << "1 is not a boolean";
  EXPECT_FALSE(engine::ValueFromJson(i, Json::parse("true"))) << "true is not a number";
}

TEST(JsonRecordTest, PlainValuesConvertToo) {
  std::vector<std::string> list{"a", "", "b"};
  Json j = engine::ValueToJson(list);
  EXPECT_EQ(engine::DumpCompact(j), R"(["a","","b"])");
  std::vector<std::string> back{"x"};
  EXPECT_TRUE(engine::ValueFromJson(back, j));
  EXPECT_EQ(back, list);
  std::map<std::string, std::vector<float>> m{{"k", {0.1f, 2.0f}}};
  EXPECT_EQ(engine::DumpCompact(engine::ValueToJson(m)), R"({"k":[0.1,2]})");
  std::map<std::string, std::vector<float>> mm;
  // The first element of k is good and the second is not; the whole map is refused, and mm does
  // not get a half-read entry.
  EXPECT_FALSE(engine::ValueFromJson(mm, Json::parse(R"({"k":[0.1,"x"]})")));
  EXPECT_TRUE(mm.empty());
}

TEST(JsonRecordTest, TryParseNeverThrows) {
  Json out = 42;
  EXPECT_FALSE(engine::TryParseJson("{\"a\":", out));
  EXPECT_EQ(out, 42) << "untouched on failure";
  EXPECT_FALSE(engine::TryParseJson("", out));
  // A complete value followed by more text is no valid document and is refused too.
  EXPECT_FALSE(engine::TryParseJson("{} trailing", out));
  EXPECT_TRUE(engine::TryParseJson(R"({"b":1,"a":2})", out));
  EXPECT_EQ(engine::DumpCompact(out), R"({"b":1,"a":2})") << "member order is kept";
}

}  // namespace
