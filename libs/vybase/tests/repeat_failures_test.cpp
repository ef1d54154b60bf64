#include "repeat_failures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vybase::RepeatFailures;

TEST(repeat_failures, a_repeated_failure_is_logged_once_until_its_reason_changes_or_the_place_works_again)
{
    struct Step {
        const char* place;
        const char* reason;  // nullptr: the place worked
        bool logged;         // a failure: logged; a success: its return logged
        int unlogged;
    };
    const std::vector<Step> steps = {
        {"10.0.0.1", "refused", true, 0},
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.2", "refused", true, 0},  // another place keeps its own
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.1", "dropped", true, 0},  // the reason changed
        {"10.0.0.1", "dropped", false, 0},
        {"10.0.0.1", "refused", true, 0},
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.1", "refused", false, 0},
        {"10.0.0.1", nullptr, true, 2},    // back: two attempts went unlogged
        {"10.0.0.1", nullptr, false, 0},   // worked again: nothing to say
        {"10.0.0.1", "refused", true, 0},  // a new absence
        {"10.0.0.1", nullptr, true, 0},    // back after one logged failure
        {"10.0.0.3", nullptr, false, 0},   // worked without an absence
        {"10.0.0.2", "refused", false, 0},
        {"", "refused", true, 0},          // an empty place is a place too
        {"", "refused", false, 0},
    };
    RepeatFailures failures;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.reason != nullptr) {
            EXPECT_EQ(failures.failed(step.place, step.reason), step.logged) << "step " << i;
        } else {
            int unlogged = -1;
            EXPECT_EQ(failures.succeeded(step.place, &unlogged), step.logged) << "step " << i;
            EXPECT_EQ(unlogged, step.unlogged) << "step " << i;
        }
    }
}
