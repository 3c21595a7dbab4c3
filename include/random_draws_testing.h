#ifndef OOZE_RANDOM_DRAWS_TESTING_H
#define OOZE_RANDOM_DRAWS_TESTING_H

// For tests and tools only.
unsigned random_state(void);               // the generator's state, which fed draws leave alone
void random_reset(void);                   // the state at program start, nothing fed
// Hands the scene chosen draws, one per call of source, in place of the generator; null
// restores it. Only in the tests' build of the library (ooze_core_testing).
void random_set_source(int (*source)(void));

#endif
