// How the analytics layer writes numbers: counts in their shortest form (3,
// not 3.0; 2.5 stays 2.5), thresholds padded with zeros.
#pragma once

#include <string>

#include "engine/json/Json.h"

namespace Velmaro::Analytics {

// The shortest decimal text that reads back as v ("3", "2.5", "1e+21").
std::string ShortestNumber(double v);
// v as a JSON number: an integer when v is a whole number, else a double.
engine::Json CountJson(double v);
// v without a fraction, padded on the left with '0' to at least width characters.
std::string PaddedWhole(double v, int width);

}  // namespace Velmaro::Analytics
