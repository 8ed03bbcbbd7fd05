#pragma once
// Work a test runs in a forked child, where it may change what a test
// process must not: its mount namespace (a full disk, a file bind-mounted
// over another) or its user (a normal user, not root). Nothing of that
// reaches the test process or the machine.
#include <functional>
#include <string>

namespace korv::test {

struct ChildOutcome {
    enum class Result { Passed, Skipped, Failed };
    Result result = Result::Failed;
    std::string text; // why it was skipped, or what failed
};

// Runs `prepare` in a forked child: an empty text means ready, any other the
// reason the machine cannot run the test. Then runs `body`: an empty text
// means it passed, any other says what failed.
ChildOutcome runInChild(const std::function<std::string()>& prepare, const std::function<std::string()>& body);

// Preparations. A private mount namespace whose mounts never propagate back.
std::string enterPrivateMounts();
// The user nobody, with no supplementary groups (needs root).
std::string becomeNobody();

} // namespace korv::test

// In a gtest body: skips on a Skipped outcome, fails on a Failed one.
#define KORV_EXPECT_CHILD_PASSES(outcome)                                                              \
    do {                                                                                               \
        const ::korv::test::ChildOutcome korvOutcome_ = (outcome);                                     \
        if (korvOutcome_.result == ::korv::test::ChildOutcome::Result::Skipped)                        \
            GTEST_SKIP() << korvOutcome_.text;                                                         \
        EXPECT_EQ(korvOutcome_.result, ::korv::test::ChildOutcome::Result::Passed) << korvOutcome_.text; \
    } while (false)
