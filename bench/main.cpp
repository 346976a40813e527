// The benchmarks' entry. A case that measures a whole session runs it in a child process
// (game_session.h), and that child is this program started again (posix_spawn) to run just that
// case: a fork of this process, once a case has started a thread (the save worker, SDL's audio),
// could copy a lock some thread held and wait on it for ever. So the cases run one at a time here,
// each under its own name, which the child is given.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game_session.h"

// The library's own flags, read to run its cases one by one as a whole run would.
namespace benchmark {
extern bool FLAGS_benchmark_list_tests;
extern bool FLAGS_benchmark_counters_tabular;
extern int32_t FLAGS_benchmark_repetitions;
extern std::string FLAGS_benchmark_format;
extern std::string FLAGS_benchmark_color;
extern std::string FLAGS_benchmark_out;
extern std::string FLAGS_benchmark_out_format;
}  // namespace benchmark

namespace {

// Hands every case's runs on to the reporters; the context once, widened to the longest name of
// all the cases, and the end once, when every case has run.
class CasesReporter : public benchmark::BenchmarkReporter {
  public:
    CasesReporter(std::vector<benchmark::BenchmarkReporter*> to, size_t width) : to_(std::move(to)), width_(width) {}
    bool ReportContext(const Context& context) override {
        if (reported_) return true;
        reported_ = true;
        Context wide = context;
        wide.name_field_width = std::max(width_, context.name_field_width);
        bool ok = true;
        for (auto* r : to_) ok = r->ReportContext(wide) && ok;
        return ok;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto* r : to_) r->ReportRuns(runs);
    }
    void Finalize() override {}
    void FinishAll() {
        for (auto* r : to_) r->Finalize();
    }

  private:
    std::vector<benchmark::BenchmarkReporter*> to_;
    size_t width_;
    bool reported_ = false;
};

// Prints nothing: the names listed into a text, a child's case unreported.
class QuietReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}
};

std::unique_ptr<benchmark::BenchmarkReporter> ReporterFor(const std::string& format, bool console) {
    if (format == "json") return std::make_unique<benchmark::JSONReporter>();
    if (format == "csv") std::fprintf(stderr, "zv_bench: no csv output (the library drops it); console instead\n");
    int opts = benchmark::ConsoleReporter::OO_None;
    const std::string& color = benchmark::FLAGS_benchmark_color;
    const char* term = std::getenv("TERM");
    const bool tty = console && ::isatty(STDOUT_FILENO) && term && std::strcmp(term, "dumb") != 0;
    if (color == "true" || color == "yes" || color == "1" || (color == "auto" && tty))
        opts |= benchmark::ConsoleReporter::OO_Color;
    if (benchmark::FLAGS_benchmark_counters_tabular) opts |= benchmark::ConsoleReporter::OO_Tabular;
    return std::make_unique<benchmark::ConsoleReporter>(static_cast<benchmark::ConsoleReporter::OutputOptions>(opts));
}

std::string Exactly(const std::string& name) {
    std::string re = "^";
    for (char c : name) {
        if (std::strchr("\\^$.|?*+()[]{}", c)) re += '\\';
        re += c;
    }
    return re + "$";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string child = zvbench::TakeChildArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!child.empty()) {
        QuietReporter quiet;
        benchmark::RunSpecifiedBenchmarks(&quiet, Exactly(child));
        return zvbench::kChildDidNotMeasure;  // a child's case ends in its measurement
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (benchmark::FLAGS_benchmark_list_tests) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

    // the cases the filter picks, in the order a whole run takes them
    std::ostringstream listed;
    {
        QuietReporter lister;
        lister.SetOutputStream(&listed);
        benchmark::FLAGS_benchmark_list_tests = true;
        benchmark::RunSpecifiedBenchmarks(&lister, benchmark::GetBenchmarkFilter());
        benchmark::FLAGS_benchmark_list_tests = false;
    }
    std::vector<std::string> cases;
    size_t width = 10;
    std::istringstream lines(listed.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) {
            cases.push_back(line);
            // aggregates add "_stddev" and the like
            width = std::max(width, line.size() + (benchmark::FLAGS_benchmark_repetitions > 1 ? 7 : 0));
        }

    // The file output is written here once, not opened again (and emptied) by every case.
    std::unique_ptr<benchmark::BenchmarkReporter> display = ReporterFor(benchmark::FLAGS_benchmark_format, true);
    std::vector<benchmark::BenchmarkReporter*> to{display.get()};
    std::ofstream outFile;
    std::unique_ptr<benchmark::BenchmarkReporter> file;
    if (!benchmark::FLAGS_benchmark_out.empty()) {
        outFile.open(benchmark::FLAGS_benchmark_out);
        if (!outFile) {
            std::fprintf(stderr, "invalid file name: '%s'\n", benchmark::FLAGS_benchmark_out.c_str());
            return 1;
        }
        file = ReporterFor(benchmark::FLAGS_benchmark_out_format, false);
        file->SetOutputStream(&outFile);
        file->SetErrorStream(&outFile);
        to.push_back(file.get());
        benchmark::FLAGS_benchmark_out.clear();
    }
    CasesReporter reporter(to, width);
    for (const std::string& name : cases) {
        zvbench::SetRunningCase(name);
        benchmark::RunSpecifiedBenchmarks(&reporter, Exactly(name));
    }
    zvbench::SetRunningCase("");
    reporter.FinishAll();
    benchmark::Shutdown();
    return 0;
}
