/*
 * Builds the error texts for deep copies and refuses an object whose real class differs from the
 * one it is held as.
 */
#include "framework/tools/DeepCopy.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Velmaro::ToolUtil {

namespace deepcopy_detail {
std::string ClassName(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : type.name();
  // __cxa_demangle allocates its result with malloc, so it is released with free, after name has
  // copied it.
  std::free(readable);
  return name;
}
}  // namespace deepcopy_detail

void DeepCopier::Fail(const std::string& what) const {
  std::string at;
  // The steps Children, [2] and Name give Children[2].Name: a dot goes before a name but not
  // before an index.
  for (const auto& step : _path) at += (at.empty() || step[0] == '[' ? "" : ".") + step;
  throw DeepCopyError("DeepCopy: " + (at.empty() ? std::string("the object") : at) + ": " + what);
}

void DeepCopier::CheckExactClass(const std::type_info& held, const std::type_info& actual) const {
  if (held == actual) return;
  Fail("holds an object of class " + deepcopy_detail::ClassName(actual) + " as its base class " +
       deepcopy_detail::ClassName(held) + "; a copy would lose the derived part");
}

}  // namespace Velmaro::ToolUtil
