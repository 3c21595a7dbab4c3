#ifndef OOZE_SPLASHES_TESTING_H
#define OOZE_SPLASHES_TESTING_H

#include "bodies.h"

// For tests and tools only.

// One splash opened by a large, fast landing.
struct splash_event {
    int x;           // pool column of the impact
    float size;      // size of the drop that landed
    float speed;     // landing vy / 500
    float age;       // s since the splash opened
    int released;    // -1 once the rebound drop is out
    int active;      // 0 free, -1 in use
};

enum { SPLASH_EVENT_SLOTS = 32, DROPLET_SLOTS = 1024 };

const splash_event *splash_event_slot(int slot);   // slot 0..31
void splash_event_set(int slot, const splash_event *e);
const body *droplet_slot(int slot);                // slot 0..1023
void droplet_set(int slot, const body *d);
void splashes_reset(void);            // every event and droplet free, colours unset

#endif
