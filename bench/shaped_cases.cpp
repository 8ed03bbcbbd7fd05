/*
 * Registers the large-file cases and builds each case's lines once. shapedCases adds five (shape,
 * lines) pairs, and shapedLinesOf keeps what it builds in a map that lives for the whole process.
 */
#include "shaped_cases.h"

#include <map>
#include <utility>

namespace korv::bench {

void shapedCases(benchmark::internal::Benchmark* b)
{
    b->Args({static_cast<int>(Shape::Generated), kGeneratedLines});
    for (int lines : {200000, 1000000})
        for (Shape shape : {Shape::BlocklistOwn, Shape::BlocklistForeign})
            b->Args({static_cast<int>(shape), lines});
    b->ArgNames({"shape", "lines"});
    b->Unit(benchmark::kMillisecond);
}

const HostLines& shapedLinesOf(const benchmark::State& state)
{
    static std::map<std::pair<std::int64_t, std::int64_t>, HostLines> made;
    // try_emplace inserts an empty entry only on the first call for a pair. std::map never moves
    // its nodes, so references returned earlier stay valid as more pairs are added.
    const auto [place, added] = made.try_emplace({state.range(0), state.range(1)});
    if (added) {
        const int count = static_cast<int>(state.range(1));
        switch (static_cast<Shape>(state.range(0))) {
        case Shape::Generated: place->second = generatedHostLines(count); break;
        case Shape::BlocklistOwn: place->second = blocklistHostLines(count, LineOrder::Own); break;
        case Shape::BlocklistForeign: place->second = blocklistHostLines(count, LineOrder::Foreign); break;
        }
    }
    return place->second;
}

} // namespace korv::bench
