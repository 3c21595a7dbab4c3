/*
 * Pins the generator's sequence for one seed, then feeds chosen draws through a scoped fed_draws
 * to check the unit and range mappings with exact float equality.
 */
#include <gtest/gtest.h>

#include "fed_draws.h"
#include "random_draws.h"
#include "random_draws_testing.h"

TEST(random, generator_sequence_and_the_fed_source) {
    random_seed(1);
    const int expected[] = {16838, 5758, 10113, 17515};
    EXPECT_EQ(random_draw(), expected[0]);
    // 1103527590 / 65536 is 16838 in whole numbers, the draw just returned.
    EXPECT_EQ(random_state(), 1103527590u);
    {
        // The scope ends the feed, so the loop below must resume at 5758, the sequence's second
        // value.
        fed_draws draws{7, 32767};
        EXPECT_EQ(random_draw(), 7);
        EXPECT_EQ(random_draw(), 32767);
        EXPECT_EQ(random_state(), 1103527590u) << "fed draws must not move the generator";
    }
    for (int i = 1; i < 4; i++) EXPECT_EQ(random_draw(), expected[i]) << "draw " << i;
}

TEST(random, unit_and_range_at_chosen_draws) {
    // The divisor is 32767, so 16384 lands just above one half and 32767 reaches 1 exactly.
    struct unit_case { int draw; float unit; } units[] = {
        {0, 0.0f}, {16384, 0.5000152587890625f}, {32767, 1.0f},
    };
    for (const unit_case &c : units) {
        fed_draws draws{c.draw};
        EXPECT_EQ(random_unit(), c.unit) << "draw " << c.draw;
        EXPECT_EQ(fed_draws_taken(), 1);
    }
    // With 32768 possible draws, -1..1 has no draw at zero: the middle two give -1/32767 and
    // +1/32767.
    struct range_case { int draw; float a, b, value; } ranges[] = {
        {0, -1.0f, 1.0f, -1.0f},
        {16383, -1.0f, 1.0f, -3.0518509447574615e-05f},
        {16384, -1.0f, 1.0f, 3.0518509447574615e-05f},
        {32767, -1.0f, 1.0f, 1.0f},
        {32767, 3.5f, 5.0f, 5.0f},
        {0, 3.5f, 5.0f, 3.5f},
    };
    for (const range_case &c : ranges) {
        fed_draws draws{c.draw};
        EXPECT_EQ(random_range(c.a, c.b), c.value) << "draw " << c.draw << " in " << c.a << ".." << c.b;
        EXPECT_EQ(fed_draws_taken(), 1);
    }
}
