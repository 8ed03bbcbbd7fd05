// View Sites opening and one Verify All check on large hosts files: the
// generated 200,000-line file and blocklists (the cases' shape and lines
// arguments, see bench::Shape). The window runs offscreen.
#include "maintenance/site_lists.h"
#include "maintenance/verify_run.h"
#include "maintenance/view_sites_form.h"
#include "platform/ui/center_form.h"

#include "fixed_answer_lookup.h"
#include "generated_hosts.h"
#include "shaped_cases.h"
#include "recording_message_box.h"
#include "test_settings.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace korv;

namespace {

void BM_ViewSitesOpening(benchmark::State& state)
{
    test::TestSettings settings;
    rewriteHostsFile(settings.hostsPath(), bench::shapedLinesOf(state));
    QWidget main;
    test::RecordingMessageBox box;
    for (auto _ : state) {
        // The read, the sorted fill of the list, centring and showing.
        ViewSitesForm form(main, box);
        form.Form_Load();
        CenterForm(form);
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.siteNames());
    }
}

void BM_SiteNamesLoad(benchmark::State& state)
{
    test::TestSettings settings;
    rewriteHostsFile(settings.hostsPath(), bench::shapedLinesOf(state));
    for (auto _ : state) {
        HostLines names;
        loadSiteNames([&] { return settings.hostsPath(); }, names);
        benchmark::DoNotOptimize(names.views().data());
    }
}

// Arg 0: a check early in a run, Verified still small. Arg 1: a check late
// in a run, Verified holding nearly every line: the lines the run keeps as
// read (comments) fill it at the opening, and the last 1,000 are entries.
void BM_VerifyAllCheck(benchmark::State& state)
{
    HostLines lines = bench::generatedHostLines();
    if (state.range(0) == 1)
        lines = bench::commentedOutButLast(std::move(lines), 1000);
    test::TestSettings settings;
    const std::string path = settings.hostsPath();
    rewriteHostsFile(path, lines);
    VerifyRun run([&] { return path; });
    run.load();
    bench::FixedAnswerLookup lookup;
    for (auto _ : state) {
        // Take the entry, add it back in its sorted place, rewrite the whole file.
        const CheckOutcome outcome = run.checkNext(lookup);
        benchmark::DoNotOptimize(outcome.complete);
    }
    state.counters["Verified"] = static_cast<double>(run.Verified().size());
}

BENCHMARK(BM_ViewSitesOpening)->Apply(bench::shapedCases);
BENCHMARK(BM_SiteNamesLoad)->Apply(bench::shapedCases);
BENCHMARK(BM_VerifyAllCheck)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
