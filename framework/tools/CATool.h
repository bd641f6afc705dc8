// CATool: the SDK's second name for Tool's deep copy.
#pragma once

#include "framework/tools/DeepCopy.h"

namespace Velmaro::ToolUtil {

class CATool {
 public:
  template <class T>
  static T DeepCopy(const T& obj) {
    return ::Velmaro::ToolUtil::DeepCopy(obj);
  }
};

}  // namespace Velmaro::ToolUtil
