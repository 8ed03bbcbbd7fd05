#pragma once
// Work on a large list or block of memory, shared among the machine's cores:
// a pass over a million lines is bound by memory, and one core alone cannot
// draw on all of it.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace korv {

// The most parts a pass over the lines of a list is split into.
inline constexpr std::size_t kMostParallelParts = 8;
inline constexpr std::size_t kLeastLinesPerPart = 100'000;

// Splits [0, count) into consecutive parts of at least `leastPerPart`, at
// most `mostParts` of them and no more than the machine has cores, and calls
// work(part, first, last) for each, the first on this thread and the others
// on threads of their own. Returns the number of parts, once every call has
// returned; an exception from a call is thrown again here.
template <class Work>
std::size_t inParallelParts(std::size_t count, std::size_t leastPerPart, std::size_t mostParts, Work&& work)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts = std::clamp<std::size_t>(count / leastPerPart, 1, std::min(mostParts, cores));
    if (parts == 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return 1;
    }
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    const auto run = [&](std::size_t part) {
        try {
            work(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(run, part);
        } catch (const std::system_error&) { // no thread to be had: this one does the part
            run(part);
        }
    }
    run(0);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return parts;
}

} // namespace korv
