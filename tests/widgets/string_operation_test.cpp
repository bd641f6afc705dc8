// Digit-string arithmetic: a table of cases with the edges that matter, and
// random numbers of 200 digits checked against a reference of our own in
// base 10^9 limbs.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "widgets/StringOperation.h"

namespace {

using Velmaro::ToolUtil::StringOperation;

// One pair of operands with the expected result of each operation. compare is 1, 0 or -1 as a is
// greater than, equal to or less than b, and difference may carry a minus sign although the
// operands may not.
struct Case {
  const char* a;
  const char* b;
  int compare;
  const char* sum;
  const char* difference;
  const char* product;
  const char* quotient;  // null: the division is not checked (zero divisor)
  const char* remainder;
};

// The rows cover a carry that adds a digit (999 + 1), a borrow through zeros (100 - 99), a
// quotient ending in zero (1010 / 25 = 40, remainder 10) and, in the last row, 2^64 and 2^32,
// whose results no longer fit a 64-bit integer.
const Case kCases[] = {
    {"999", "1", 1, "1000", "998", "999", "999", "0"},
    {"5", "12", -1, "17", "-7", "60", "0", "5"},
    {"7", "7", 0, "14", "0", "49", "1", "0"},
    {"99", "99", 0, "198", "0", "9801", "1", "0"},
    {"0", "5", -1, "5", "-5", "0", "0", "0"},
    {"123456", "5", 1, "123461", "123451", "617280", "24691", "1"},
    {"1010", "25", 1, "1035", "985", "25250", "40", "10"},
    {"3", "5", -1, "8", "-2", "15", "0", "3"},
    {"1000000", "1", 1, "1000001", "999999", "1000000", "1000000", "0"},
    {"100", "99", 1, "199", "1", "9900", "1", "1"},
    {"99", "100", -1, "199", "-1", "9900", "0", "99"},
    {"007", "7", 0, "14", "0", "49", "1", "0"},  // leading zeros are read as the number
    {"5", "0", 1, "5", "5", "0", nullptr, nullptr},
    {"0", "0", 0, "0", "0", "0", nullptr, nullptr},
    {"18446744073709551616", "4294967296", 1, "18446744078004518912", "18446744069414584320",
     "79228162514264337593543950336", "4294967296", "0"},
};

TEST(StringOperationTest, TableOfCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " and " + c.b);
    EXPECT_EQ(StringOperation::num1BiggerThanNum2(c.a, c.b), c.compare);
    EXPECT_EQ(StringOperation::Add(c.a, c.b), c.sum);
    EXPECT_EQ(StringOperation::Sub(c.a, c.b), c.difference);
    EXPECT_EQ(StringOperation::Mut(c.a, c.b), c.product);
    // The product is taken in both orders, so the shorter number is tried on either side.
    EXPECT_EQ(StringOperation::Mut(c.b, c.a), c.product);
    if (c.quotient) {
      auto [q, r] = StringOperation::Des(c.a, c.b);
      EXPECT_EQ(q, c.quotient);
      EXPECT_EQ(r, c.remainder);
    }
  }
}

TEST(StringOperationTest, ADivisionByZeroIsRefusedAndAShortDividendIsTheRemainder) {
  EXPECT_THROW(StringOperation::Des("12345", "0"), std::domain_error);
  // A divisor of several zeros counts as zero too, and a zero dividend does not make the division
  // acceptable.
  EXPECT_THROW(StringOperation::Des("0", "000"), std::domain_error);
  auto [q, r] = StringOperation::Des("42", "123456789");
  EXPECT_EQ(q, "0");
  EXPECT_EQ(r, "42");
}

TEST(StringOperationTest, TextThatIsNotDigitsIsRefusedNamingIt) {
  // Signs, spaces and points are refused as well as letters. A negative result of Sub such as "-7"
  // can therefore not be passed back in as an operand.
  for (const char* bad : {"", "12a", "-5", " 1", "1.5"}) {
    SCOPED_TRACE(bad);
    // The bad text goes first in one call and second in the other, so both operands are seen to be
    // checked.
    EXPECT_THROW(StringOperation::Add(bad, "1"), std::invalid_argument);
    EXPECT_THROW(StringOperation::Mut("1", bad), std::invalid_argument);
  }
  // The message has to be read as well, so the exception is caught here: it must quote the
  // offending operand.
  try {
    StringOperation::Sub("12x", "1");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'12x'"), std::string::npos) << e.what();
  }
}

TEST(StringOperationTest, PaddingAndZeros) {
  EXPECT_EQ(StringOperation::InitString("12", "34567"), "00012");
  // The shorter of the two is padded to the length of the longer and returned, whichever comes
  // first. With equal lengths the first one comes back as it is.
  EXPECT_EQ(StringOperation::InitString("34567", "12"), "00012");
  EXPECT_EQ(StringOperation::InitString("12", "34"), "12");
  EXPECT_EQ(StringOperation::RemoveZero("000120"), "120");
  // One zero must remain, or the number zero would turn into an empty text.
  EXPECT_EQ(StringOperation::RemoveZero("0000"), "0");
  EXPECT_EQ(StringOperation::RemoveZero("0-1"), "-1");
}

// ---- the reference: numbers as base 10^9 limbs, least significant first ----

using Limbs = std::vector<uint32_t>;
// A limb holds nine decimal digits and fits 32 bits; a product of two limbs stays below 10^18 and
// fits 64.
constexpr uint32_t kBase = 1000000000;

// Cuts blocks of nine digits from the end: "12345678901" gives {345678901, 12}. Zero limbs at the
// top are dropped, but one limb is kept for zero. The text must hold at least one digit, since
// Print reads the last limb.
Limbs Parse(const std::string& s) {
  Limbs out;
  for (size_t end = s.size(); end > 0; end = end > 9 ? end - 9 : 0) {
    size_t start = end > 9 ? end - 9 : 0;
    out.push_back(static_cast<uint32_t>(std::stoul(s.substr(start, end - start))));
  }
  while (out.size() > 1 && out.back() == 0) out.pop_back();
  return out;
}

std::string Print(const Limbs& v) {
  std::string out = std::to_string(v.back());
  for (size_t i = v.size() - 1; i-- > 0;) {
    std::string part = std::to_string(v[i]);
    // Lower limbs need their leading zeros back: {5, 1} prints as "1000000005", not "15".
    out += std::string(9 - part.size(), '0') + part;
  }
  return out;
}

Limbs RefAdd(const Limbs& a, const Limbs& b) {
  Limbs out;
  uint64_t carry = 0;
  // The loop runs on while a carry is left, so 999999999 + 1 becomes {0, 1}.
  for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
    uint64_t s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    out.push_back(static_cast<uint32_t>(s % kBase));
    carry = s / kBase;
  }
  return out;
}

Limbs RefMul(const Limbs& a, const Limbs& b) {
  std::vector<uint64_t> acc(a.size() + b.size() + 1, 0);
  for (size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.size() || carry; ++j) {
      // The old cell, the carry and the product add up to at most 10^18 - 1, so the sum cannot
      // overflow 64 bits. The loop goes on past the end of b until the carry is spent.
      uint64_t cur = acc[i + j] + carry + (j < b.size() ? static_cast<uint64_t>(a[i]) * b[j] : 0);
      acc[i + j] = cur % kBase;
      carry = cur / kBase;
    }
  }
  Limbs out(acc.begin(), acc.end());
  while (out.size() > 1 && out.back() == 0) out.pop_back();
  return out;
}

std::string RandomDigits(int length) {
  // The first digit runs from 1 to 9, so the text has no leading zero and can be compared directly
  // with Print. This relies on Range leaving out its upper bound: '1' + 9 would not be a digit.
  std::string s(1, static_cast<char>('1' + engine::Random::Range(0, 9)));
  while (static_cast<int>(s.size()) < length) s.push_back(static_cast<char>('0' + engine::Random::Range(0, 10)));
  return s;
}

TEST(StringOperationTest, RandomNumbersOf200DigitsAgreeWithTheReference) {
  // A fixed seed gives the same operands on each run, so a failure can be repeated.
  engine::Random::Seed(2024);
  for (int round = 0; round < 40; ++round) {
    const std::string a = RandomDigits(200);
    const std::string b = RandomDigits(1 + engine::Random::Range(0, 200));
    SCOPED_TRACE(a + " and " + b);
    const std::string sum = StringOperation::Add(a, b);
    EXPECT_EQ(sum, Print(RefAdd(Parse(a), Parse(b))));
    // a - b is the number that added to b gives a.
    const std::string difference = StringOperation::Sub(a, b);
    EXPECT_EQ(Print(RefAdd(Parse(difference), Parse(b))), a);
    EXPECT_EQ(StringOperation::Sub(b, a), "-" + difference);
    const std::string product = StringOperation::Mut(a, b);
    EXPECT_EQ(product, Print(RefMul(Parse(a), Parse(b))));
    // a = q * b + r with r < b.
    auto [q, r] = StringOperation::Des(a, b);
    EXPECT_EQ(Print(RefAdd(RefMul(Parse(q), Parse(b)), Parse(r))), a);
    // The identity above would also hold with a quotient that is too small and a remainder that is
    // too large; r < b leaves one possible answer.
    EXPECT_EQ(StringOperation::num1BiggerThanNum2(r, b), -1);
    // Dividing the product by b must come out even, which tests long dividends of up to 400
    // digits.
    EXPECT_EQ(StringOperation::Des(product, b)[0], a);
    EXPECT_EQ(StringOperation::Des(product, b)[1], "0");
  }
}

}  // namespace
