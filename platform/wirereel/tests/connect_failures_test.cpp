#include "connect_failures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using wirereel::detail::ConnectFailures;

TEST(connect_failures, a_repeated_failure_is_logged_once_until_its_reason_changes_or_the_camera_returns)
{
    struct Step {
        const char* address;
        const char* reason;  // nullptr: the address connected
        bool logged;         // a failure: logged; a connect: some went unlogged
        int unlogged;
    };
    const std::vector<Step> steps = {
        {"10.0.0.1", "refused", true, 0},
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.2", "refused", true, 0},  // another address keeps its own
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.1", "dropped", true, 0},  // the reason changed
        {"10.0.0.1", "dropped", false, 0},
        {"10.0.0.1", "refused", true, 0},
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.1", nullptr, false, 2},  // back: two attempts went unlogged
        {"10.0.0.1", "refused", true, 0},  // a new absence
        {"10.0.0.3", nullptr, false, 0},   // connected without an absence
        {"10.0.0.2", "refused", false, 0},
    };
    ConnectFailures failures;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.reason != nullptr) {
            EXPECT_EQ(failures.failed(step.address, step.reason), step.logged) << "step " << i;
        } else {
            EXPECT_EQ(failures.connected(step.address), step.unlogged) << "step " << i;
        }
    }
}
