// The read, the sorted fill, the rewrite and Go's table work on large hosts
// files. Cases with two arguments take the file's shape (see bench::Shape)
// and its number of lines: the generated 200,000-line file, and blocklists
// in the program's own order and in foreign order.
#include "hosttable/go_table_work.h"

#include "generated_hosts.h"
#include "shaped_cases.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

using namespace korv;

namespace {

using bench::generatedHostLines;
using bench::shapedLinesOf;

struct LargeFile {
    test::TempDir dir;
    std::string path = hostsFilePath(dir.str());
    explicit LargeFile(const HostLines& lines = generatedHostLines()) { rewriteHostsFile(path, lines); }
};

void BM_Read(benchmark::State& state)
{
    LargeFile file(shapedLinesOf(state));
    for (auto _ : state) {
        HostLines lines;
        readHostsFile(file.path, lines);
        benchmark::DoNotOptimize(lines.views().data());
    }
}

void BM_SortedFill(benchmark::State& state)
{
    const HostLines& lines = shapedLinesOf(state);
    for (auto _ : state) {
        SortedHostList list;
        list.assign(lines);
        benchmark::DoNotOptimize(list.lines().views().data());
    }
}

void BM_Rewrite(benchmark::State& state)
{
    const HostLines& lines = shapedLinesOf(state);
    LargeFile file(lines);
    for (auto _ : state)
        rewriteHostsFile(file.path, lines);
}

void BM_GoTableWork(benchmark::State& state)
{
    LargeFile file;
    test::ScriptedLookup lookup;
    lookup.answers["host150000.example"] = "192.0.2.7";
    test::RecordingMessageBox box;
    GoContext context{lookup, box, [&] { return file.path; }};
    SortedHostList hosts;
    for (auto _ : state)
        goTableWork("host150000.example", GoMode::AddFix, hosts, context);
}

// The first Go on a file that another program wrote in its own order.
void BM_GoTableWorkOnUnsortedFile(benchmark::State& state)
{
    LargeFile file;
    const HostLines unsorted = generatedHostLines();
    test::ScriptedLookup lookup;
    lookup.answers["host150000.example"] = "192.0.2.7";
    test::RecordingMessageBox box;
    GoContext context{lookup, box, [&] { return file.path; }};
    SortedHostList hosts;
    for (auto _ : state) {
        state.PauseTiming();
        rewriteHostsFile(file.path, unsorted);
        state.ResumeTiming();
        goTableWork("host150000.example", GoMode::AddFix, hosts, context);
    }
}

// Go adding a name the file does not hold yet, each time on the file as it
// was before (Go grows it by a line).
void BM_GoAddsNewName(benchmark::State& state)
{
    const HostLines& lines = shapedLinesOf(state);
    LargeFile file(lines);
    test::ScriptedLookup lookup;
    lookup.answers[bench::kNewName] = bench::kLookupAddress;
    test::RecordingMessageBox box;
    GoContext context{lookup, box, [&] { return file.path; }};
    SortedHostList hosts;
    for (auto _ : state) {
        state.PauseTiming();
        rewriteHostsFile(file.path, lines);
        state.ResumeTiming();
        goTableWork(bench::kNewName, GoMode::AddFix, hosts, context);
    }
}

BENCHMARK(BM_Read)->Apply(bench::shapedCases);
BENCHMARK(BM_SortedFill)->Apply(bench::shapedCases);
BENCHMARK(BM_Rewrite)->Apply(bench::shapedCases);
BENCHMARK(BM_GoTableWork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoTableWorkOnUnsortedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoAddsNewName)->Apply(bench::shapedCases);

} // namespace
