// Headline figures of a benchmark program: one line each, "figure NAME VALUE UNIT",
// printed at the end of the run so runs can be compared.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Figure {
  std::string name;
  double value;
  std::string unit;
};

inline std::vector<Figure>& Figures() {
  static std::vector<Figure> figures;
  return figures;
}

inline void Report(const std::string& name, double value, const std::string& unit) {
  Figures().push_back({name, value, unit});
}

inline void PrintFigures() {
  for (const auto& f : Figures()) std::printf("figure %s %.4g %s\n", f.name.c_str(), f.value, f.unit.c_str());
  std::fflush(stdout);
}

}  // namespace bench
