#ifndef OOZE_TEST_HEADLESS_H
#define OOZE_TEST_HEADLESS_H

// The library without a display, in 32-bit colour for memory bitmaps, makecol and drawing:
// how every test, tool and benchmark starts. 0 on success; otherwise -1, after saying why on
// stderr after `who`.
int start_headless(const char *who);

#endif
