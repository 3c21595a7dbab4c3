/*
 * Puts a function that walks a file-wide list in place of the generator's source; a new feed
 * replaces the list, the count and the past-the-end rule together.
 */
#include "fed_draws.h"

#include <gtest/gtest.h>

#include "random_draws_testing.h"

namespace {

const int MID_RANGE_DRAW = 16384;

std::vector<int> fed;
int taken;
past_fed_draws past_end;

int next_fed_draw(void) {
    int i = taken++;
    // With two draws fed, the third call has i = 2 and falls through.
    if (i < (int)fed.size()) return fed[i];
    if (past_end == FAIL_PAST_FED_DRAWS) {
        ADD_FAILURE() << "draw " << i << " was not fed";
        return 0;
    }
    return MID_RANGE_DRAW;
}

} // namespace

void feed_draws(const std::vector<int> &draws, past_fed_draws after) {
    fed = draws;
    taken = 0;
    past_end = after;
    random_set_source(next_fed_draw);
}

void stop_feeding_draws(void) { random_set_source(nullptr); }

int fed_draws_taken(void) { return taken; }
