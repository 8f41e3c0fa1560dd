#pragma once
// The ratio lines the benchmark programs print after their runs:
//   ratio A / B = R real, C cpu (at most L)               [ "  EXCEEDED" when over ]
//   ratio A / B = R real, C cpu (at most L on cpu time)   the CPU time is judged
//   ratio A / B = R real, C cpu (for comparison)          no limit (L <= 0)
// followed by a note in brackets when the figures are medians of repeated runs
// (or anything else a reader must know). Nothing is printed when either
// benchmark did not run (a --benchmark_filter). A program returns ExitCode()
// from main: 1 when any ratio was over its limit, so `make bench` fails.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchratio {

// Benchmark name -> (real time, CPU time), in one unit for all.
using Times = std::map<std::string, std::pair<double, double>>;

// Which time a limit judges. CPU time is steadier on a machine shared with
// others (the waits of a descheduled thread do not count).
enum class Judge { Real, Cpu };

inline bool& Exceeded() {
    static bool exceeded = false;
    return exceeded;
}

inline int ExitCode() { return Exceeded() ? 1 : 0; }

// Gives false when the ratio is over its limit.
inline bool PrintLimit(double Judged, double Limit, Judge J, const std::string& Note) {
    const bool within = Limit <= 0 || Judged <= Limit;
    if (Limit > 0) {
        std::cout << " (at most " << Limit << (J == Judge::Cpu ? " on cpu time" : "") << ")";
        if (Judged > Limit) {
            std::cout << "  EXCEEDED";
            Exceeded() = true;
        }
    } else {
        std::cout << " (for comparison)";
    }
    if (!Note.empty()) std::cout << " [" << Note << "]";
    std::cout << "\n";
    return within;
}

// The ratio of A to B, each time first divided by its Per (the work items of
// that run, for a ratio per item). Gives false when the ratio is over its limit.
inline bool Print(const Times& T, const std::string& A, const std::string& B, double Limit, Judge J = Judge::Real,
                  const std::string& Note = {}, double PerA = 1, double PerB = 1) {
    const auto a = T.find(A);
    const auto b = T.find(B);
    if (a == T.end() || b == T.end()) return true;
    const double real = (a->second.first / PerA) / (b->second.first / PerB);
    const double cpu = (a->second.second / PerA) / (b->second.second / PerB);
    std::cout << "ratio " << A << " / " << B << (PerA != PerB ? " per item" : "") << " = " << real << " real, " << cpu
              << " cpu";
    return PrintLimit(J == Judge::Cpu ? cpu : real, Limit, J, Note);
}

// A ratio the program worked out itself.
inline bool PrintValue(const std::string& Label, double Value, double Limit, const std::string& Note = {}) {
    std::cout << "ratio " << Label << " = " << Value << " real";
    return PrintLimit(Value, Limit, Judge::Real, Note);
}

// One ratio line of a Reporter.
struct Ratio {
    std::string A, B;
    double Limit = 0;
    Judge J = Judge::Real;
    std::string Note;
    double PerA = 1, PerB = 1;
};

// The console output, then the ratio lines. Runs are kept by name without
// their run settings (/min_time:, /iterations:, /repeats:, /manual_time), in
// seconds; of repeated runs the median is kept.
class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(std::vector<Ratio> Ratios) : ConsoleReporter(OO_Tabular), FRatios(std::move(Ratios)) {}

    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& r : Runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const double scale = Seconds(r.time_unit);
            FTimes[Name(r.run_name.str())] = {r.GetAdjustedRealTime() * scale, r.GetAdjustedCPUTime() * scale};
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& r : FRatios) Print(FTimes, r.A, r.B, r.Limit, r.J, r.Note, r.PerA, r.PerB);
    }
    const Times& Measured() const { return FTimes; }

    // The benchmark's name and arguments, without its run settings.
    static std::string Name(std::string Name) {
        for (const char* setting : {"/min_time:", "/iterations:", "/repeats:", "/manual_time", "/real_time"}) {
            const std::size_t at = Name.find(setting);
            if (at == std::string::npos) continue;
            const std::size_t end = Name.find('/', at + 1);
            Name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return Name;
    }

private:
    static double Seconds(benchmark::TimeUnit Unit) {
        switch (Unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        default: return 1.0;
        }
    }

    std::vector<Ratio> FRatios;
    Times FTimes;
};

}  // namespace benchratio
