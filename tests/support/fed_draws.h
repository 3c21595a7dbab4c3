#ifndef OOZE_TEST_FED_DRAWS_H
#define OOZE_TEST_FED_DRAWS_H

#include <initializer_list>
#include <vector>

// Chosen draws handed to the scene's generator in order, in place of its own; the
// generator's state does not move meanwhile. Past the end of them the draws are the
// mid-range 16384, or, for tests that must take exactly what they fed, a test failure.
enum past_fed_draws { MID_RANGE_PAST_FED_DRAWS, FAIL_PAST_FED_DRAWS };

void feed_draws(const std::vector<int> &draws, past_fed_draws after = MID_RANGE_PAST_FED_DRAWS);
void stop_feeding_draws(void);   // back to the generator
int fed_draws_taken(void);       // since the last feed, past the end included

// Feeds draws for as long as it lives.
struct fed_draws {
    fed_draws(std::initializer_list<int> draws) { feed_draws(draws); }
    ~fed_draws() { stop_feeding_draws(); }
    fed_draws(const fed_draws &) = delete;
    fed_draws &operator=(const fed_draws &) = delete;
};

#endif
