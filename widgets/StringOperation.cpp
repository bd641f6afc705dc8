#include "widgets/StringOperation.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Velmaro::ToolUtil {

namespace stringoperation_detail {

// The operand without leading zeros, after checking that it is all digits.
std::string_view Checked(std::string_view num, const char* which) {
  if (num.empty()) throw std::invalid_argument(std::string("StringOperation: the ") + which + " operand is empty");
  for (char c : num)
    if (c < '0' || c > '9')
      throw std::invalid_argument(std::string("StringOperation: the ") + which + " operand '" + std::string(num) +
                                  "' is not a string of decimal digits");
  size_t first = num.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view("0") : num.substr(first);
}

// Both operands are normalised (no leading zeros).
int Compare(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
  int c = a.compare(b);
  return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

std::string AddDigits(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
    int sum = carry;
    if (i < a.size()) sum += a[a.size() - 1 - i] - '0';
    if (i < b.size()) sum += b[b.size() - 1 - i] - '0';
    out.push_back(static_cast<char>('0' + sum % 10));
    carry = sum / 10;
  }
  if (carry) out.push_back('1');
  std::reverse(out.begin(), out.end());
  return out;
}

void StripLeadingZeros(std::string& s) {
  size_t first = s.find_first_not_of('0');
  s.erase(0, first == std::string::npos ? s.size() - 1 : first);
}

// r -= b in place, for r >= b, both normalised; r stays normalised.
void SubtractInPlace(std::string& r, std::string_view b) {
  int borrow = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    char& digit = r[r.size() - 1 - i];
    int d = (digit - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    borrow = d < 0;
    digit = static_cast<char>('0' + (d < 0 ? d + 10 : d));
    if (!borrow && i + 1 >= b.size()) break;
  }
  StripLeadingZeros(r);
}

// Leaves every column a single digit, carrying upwards (the product always
// fits its columns, so nothing is carried out of the last).
void CarryColumns(std::vector<int32_t>& columns) {
  int32_t carry = 0;
  for (int32_t& column : columns) {
    const int32_t v = column + carry;
    column = v % 10;
    carry = v / 10;
  }
}

}  // namespace stringoperation_detail

namespace sod = stringoperation_detail;

int StringOperation::num1BiggerThanNum2(std::string_view num1, std::string_view num2) {
  return sod::Compare(sod::Checked(num1, "first"), sod::Checked(num2, "second"));
}

std::string StringOperation::Add(std::string_view num1, std::string_view num2) {
  return sod::AddDigits(sod::Checked(num1, "first"), sod::Checked(num2, "second"));
}

std::string StringOperation::Sub(std::string_view num1, std::string_view num2) {
  std::string_view a = sod::Checked(num1, "first"), b = sod::Checked(num2, "second");
  int c = sod::Compare(a, b);
  if (c == 0) return "0";
  if (c < 0) return "-" + Sub(b, a);
  std::string r(a);
  sod::SubtractInPlace(r, b);
  return r;
}

std::string StringOperation::Mut(std::string_view num1, std::string_view num2) {
  std::string_view a = sod::Checked(num1, "first"), b = sod::Checked(num2, "second");
  if (a == "0" || b == "0") return "0";
  // Column sums from the least significant end, carried only now and then:
  // a row adds at most 81 to a column.
  constexpr size_t kRowsBetweenCarries = size_t{1} << 24;
  std::vector<int32_t> digitsB(b.size());
  for (size_t j = 0; j < b.size(); ++j) digitsB[j] = b[b.size() - 1 - j] - '0';
  std::vector<int32_t> columns(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    const int32_t da = a[a.size() - 1 - i] - '0';
    int32_t* row = columns.data() + i;
    for (size_t j = 0; j < digitsB.size(); ++j) row[j] += da * digitsB[j];
    if ((i + 1) % kRowsBetweenCarries == 0) sod::CarryColumns(columns);
  }
  sod::CarryColumns(columns);
  std::string out;
  out.reserve(columns.size());
  for (int32_t column : columns) out.push_back(static_cast<char>('0' + column));
  std::reverse(out.begin(), out.end());
  sod::StripLeadingZeros(out);
  return out;
}

std::array<std::string, 2> StringOperation::Des(std::string_view num1, std::string_view num2) {
  std::string_view a = sod::Checked(num1, "first"), b = sod::Checked(num2, "second");
  if (b == "0") throw std::domain_error("StringOperation::Des: division of " + std::string(a) + " by zero");
  if (sod::Compare(a, b) < 0) return {"0", std::string(a)};
  // Schoolbook long division: bring down one digit at a time; the quotient
  // digit is how many times the divisor still fits into the partial
  // remainder, found among the divisor's nine multiples.
  std::array<std::string, 10> multiples;
  multiples[0] = "0";
  for (size_t k = 1; k < multiples.size(); ++k) multiples[k] = sod::AddDigits(multiples[k - 1], b);
  std::string quotient, r = "0";
  quotient.reserve(a.size());
  for (char digit : a) {
    if (r == "0")
      r[0] = digit;
    else
      r.push_back(digit);
    int q = 0;
    for (int lo = 1, hi = 9; lo <= hi;) {  // the largest q with q x b <= r
      const int mid = (lo + hi) / 2;
      if (sod::Compare(multiples[static_cast<size_t>(mid)], r) <= 0) {
        q = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    if (q) sod::SubtractInPlace(r, multiples[static_cast<size_t>(q)]);
    if (q || !quotient.empty()) quotient.push_back(static_cast<char>('0' + q));
  }
  return {quotient.empty() ? "0" : quotient, r};
}

std::string StringOperation::InitString(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) return std::string(a);
  std::string_view shorter = a.size() < b.size() ? a : b;
  size_t longer = std::max(a.size(), b.size());
  return std::string(longer - shorter.size(), '0') + std::string(shorter);
}

std::string StringOperation::RemoveZero(std::string_view str) {
  size_t first = str.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : std::string(str.substr(first));
}

}  // namespace Velmaro::ToolUtil
