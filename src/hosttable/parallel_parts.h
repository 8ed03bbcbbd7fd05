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

// How many cores the machine has now; it may change while the program runs
// (cores brought on- or offline), so a plan asks once. Tests put in their own.
inline unsigned (*coreCount)() = [] { return std::thread::hardware_concurrency(); };

// [0, count) split into `parts` consecutive parts of nearly equal length.
struct PartPlan {
    std::size_t count;
    std::size_t parts;
    std::size_t first(std::size_t part) const { return count * part / parts; }
};

// Parts of at least `leastPerPart`, at most `mostParts` of them and no more
// than the machine has cores.
inline PartPlan planParts(std::size_t count, std::size_t leastPerPart, std::size_t mostParts)
{
    const std::size_t cores = std::max(1u, coreCount());
    return {count, std::clamp<std::size_t>(count / leastPerPart, 1, std::min(mostParts, cores))};
}

// Calls work(part, first, last) for each part of the plan, the first on this
// thread and the others on threads of their own, and returns once every call
// has returned; an exception from a call is thrown again here.
template <class Work>
void runParts(const PartPlan& plan, Work&& work)
{
    if (plan.parts == 1) {
        work(std::size_t{0}, std::size_t{0}, plan.count);
        return;
    }
    std::vector<std::exception_ptr> failures(plan.parts);
    std::vector<std::thread> threads;
    threads.reserve(plan.parts - 1);
    const auto run = [&](std::size_t part) {
        try {
            work(part, plan.first(part), plan.first(part + 1));
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    for (std::size_t part = 1; part < plan.parts; ++part) {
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
}

// A plan made and run at once; returns the number of parts.
template <class Work>
std::size_t inParallelParts(std::size_t count, std::size_t leastPerPart, std::size_t mostParts, Work&& work)
{
    const PartPlan plan = planParts(count, leastPerPart, mostParts);
    runParts(plan, work);
    return plan.parts;
}

} // namespace korv
