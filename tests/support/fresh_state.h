#ifndef OOZE_TEST_FRESH_STATE_H
#define OOZE_TEST_FRESH_STATE_H

// Every module's state as at program start, nothing fed to the generator. The test support
// calls it before every test, so that each test starts as it would in a process of its own,
// whatever ran before it; a test may call it again between cases of its own.
void reset_every_module(void);

#endif
