/*
 * Hooks a module-wide reset into gtest through a listener added during static initialisation; it
 * runs before each test's fixture is built.
 */
#include "fresh_state.h"

#include <gtest/gtest.h>

#include "drips_testing.h"
#include "drops_testing.h"
#include "fed_draws.h"
#include "frame_loop_testing.h"
#include "pool_testing.h"
#include "random_draws_testing.h"
#include "scene_testing.h"
#include "scroller_testing.h"
#include "splashes_testing.h"
#include "wall_testing.h"

void reset_every_module(void) {
    // Goes first, so that a draw made by any reset below could not come from a list left by the
    // previous test.
    stop_feeding_draws();
    random_reset();
    wall_reset();
    pool_reset();
    drips_reset();
    drops_reset();
    splashes_reset();
    scene_reset();
    scroller_reset();
    frame_loop_reset();
}

namespace {

class fresh_state_listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { reset_every_module(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new fresh_state_listener);
    return true;
}();

} // namespace
