// The shared log watch, under the name these tests use.
#pragma once

#include "../../../testsupport/log_watch.h"

namespace streamnet_test {
using vytest::LogWatch;
}  // namespace streamnet_test
