#ifndef OOZE_SPLASHES_H
#define OOZE_SPLASHES_H

#include <allegro.h>

#include "bodies.h"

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
// Impacts and droplets.
void spawn_splash(float x, float size, float speed);
void drop_landed(float x, float y, float size, float vy); // drops_update, on a landing
void stain_droplet(const body *droplet);
void droplets_update(float dt);

// Splash events and drawing, driven by the scene.
void splashes_init(void);             // scene_init, last, after the mode is set
void splashes_update(float dt);       // scene_update, after the drops
void splashes_update_events(float dt);
void draw_crown(BITMAP *bmp, const splash_event *event, int sy);
void draw_jet(BITMAP *bmp, const splash_event *event, int sy);
void splashes_draw(BITMAP *bmp);      // scene_draw, after the drops

// Read-outs and set-ups for tests and tools.
splash_event *splash_event_slot(int slot);
body *droplet_slot(int slot);

#endif
