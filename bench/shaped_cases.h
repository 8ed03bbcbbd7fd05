#pragma once
// The file shapes every large-file benchmark runs on: a case's first argument
// is its bench::Shape, its second the number of lines.
#include "generated_hosts.h"

#include <benchmark/benchmark.h>

namespace korv::bench {

enum class Shape { Generated = 0, BlocklistOwn = 1, BlocklistForeign = 2 };

// The generated file, then blocklists in own and foreign order at 200,000
// and 1,000,000 lines.
void shapedCases(benchmark::internal::Benchmark* b);

// The case's lines, made once per shape and count.
const HostLines& shapedLinesOf(const benchmark::State& state);

} // namespace korv::bench
