// The read, the sorted fill, the rewrite and Go's table work on a generated
// 200,000-line hosts file (the size of a large blocklist).
#include "hosttable/go_table_work.h"

#include "generated_hosts.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

using namespace korv;

namespace {

using bench::generatedHostLines;

struct LargeFile {
    test::TempDir dir;
    std::string path = hostsFilePath(dir.str());
    LargeFile() { rewriteHostsFile(path, generatedHostLines()); }
};

void BM_Read(benchmark::State& state)
{
    LargeFile file;
    for (auto _ : state) {
        HostLines lines;
        readHostsFile(file.path, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

void BM_SortedFill(benchmark::State& state)
{
    const HostLines lines = generatedHostLines();
    for (auto _ : state) {
        SortedHostList list;
        list.assign(lines);
        benchmark::DoNotOptimize(list.lines().data());
    }
}

void BM_Rewrite(benchmark::State& state)
{
    LargeFile file;
    const HostLines lines = generatedHostLines();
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

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoTableWork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoTableWorkOnUnsortedFile)->Unit(benchmark::kMillisecond);

} // namespace
