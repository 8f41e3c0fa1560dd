#pragma once
// The ratio line the benchmark programs print after their runs:
//   ratio A / B = R real, C cpu (at most L)          [ "  EXCEEDED" when R > L ]
//   ratio A / B = R real, C cpu (for comparison)     when there is no limit (L <= 0)
// Nothing is printed when either benchmark did not run (a --benchmark_filter).
// Gives false when the ratio exceeds its limit, so a program can fail its exit status.

#include <iostream>
#include <map>
#include <string>
#include <utility>

namespace benchratio {

// Benchmark name -> (real time, CPU time), in one unit for all.
using Times = std::map<std::string, std::pair<double, double>>;

inline bool Print(const Times& T, const std::string& A, const std::string& B, double Limit) {
    const auto a = T.find(A);
    const auto b = T.find(B);
    if (a == T.end() || b == T.end()) return true;
    const double real = a->second.first / b->second.first;
    const double cpu = a->second.second / b->second.second;
    std::cout << "ratio " << A << " / " << B << " = " << real << " real, " << cpu << " cpu";
    if (Limit > 0)
        std::cout << " (at most " << Limit << ")" << (real <= Limit ? "" : "  EXCEEDED");
    else
        std::cout << " (for comparison)";
    std::cout << "\n";
    return Limit <= 0 || real <= Limit;
}

}  // namespace benchratio
