// StringOperation: arithmetic on non-negative integers of any length written
// as strings of decimal digits, most significant first (amounts too large for
// any machine integer). Results carry no leading zeros; zero is "0".
//
//   StringOperation::Mut("99", "99");        // "9801"
//   StringOperation::Des("1010", "25");      // {"40", "10"}: quotient, remainder
//
// Operands may carry leading zeros ("007" is 7). A character that is not a
// decimal digit, or an empty operand, is refused with std::invalid_argument
// naming the operand; a division by zero with std::domain_error.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Velmaro::ToolUtil {

class StringOperation {
 public:
  // 1 when num1 is greater, -1 when it is smaller, 0 when they are equal.
  static int num1BiggerThanNum2(std::string_view num1, std::string_view num2);
  static std::string Add(std::string_view num1, std::string_view num2);
  // num1 - num2; "-" and the difference when num2 is the greater.
  static std::string Sub(std::string_view num1, std::string_view num2);
  static std::string Mut(std::string_view num1, std::string_view num2);
  // num1 divided by num2: {quotient, remainder}. A dividend smaller than the
  // divisor gives {"0", dividend}.
  static std::array<std::string, 2> Des(std::string_view num1, std::string_view num2);

  // The shorter of a and b with "0" put in front until it is as long as the
  // other (a itself when they are as long).
  static std::string InitString(std::string_view a, std::string_view b);
  // str without its leading "0" characters; "0" when nothing else is left.
  static std::string RemoveZero(std::string_view str);
};

}  // namespace Velmaro::ToolUtil
