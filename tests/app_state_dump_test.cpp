// The final-state dump reads stored values that a damaged or edited store may hold.
#include <gtest/gtest.h>

#include <climits>

#include "app/state_dump.hpp"
#include "host/runtime.hpp"

namespace {

TEST(StateDump, TheNextDayOfTheLargestStoredDayDoesNotWrap) {
    host::HeadlessPlatform platform;
    host::Runtime rt(platform.platform());
    platform.store.set_int("curr_Day_No", INT_MAX);
    EXPECT_EQ(app::dump_state(rt, platform)["day"].get<std::int64_t>(), std::int64_t{INT_MAX} + 1);
}

}  // namespace
