/*
 * Brings the library up through a gtest environment registered during static initialisation, and
 * turns packed colours into channel values that tests can compare.
 */
#include "allegro_env.h"

#include <cstdlib>
#include <ostream>

#include <gtest/gtest.h>

#include "headless.h"

namespace {

class allegro_environment : public ::testing::Environment {
public:
    void SetUp() override {
        if (start_headless("tests") != 0) std::exit(1);
    }
};

// gtest owns the environment from here on and deletes it.
const ::testing::Environment *const registered =
    ::testing::AddGlobalTestEnvironment(new allegro_environment);

} // namespace

BITMAP *make_test_bitmap(int w, int h) {
    BITMAP *bmp = create_bitmap_ex(32, w, h);
    // A new bitmap's memory holds arbitrary contents until it is cleared.
    if (bmp) clear_to_color(bmp, 0);
    return bmp;
}

rgb_value rgb_of(int colour) {
    return {getr32(colour), getg32(colour), getb32(colour)};
}

rgb_value pixel_rgb(BITMAP *bmp, int x, int y) {
    return rgb_of(getpixel(bmp, x, y));
}

void PrintTo(const rgb_value &v, std::ostream *os) {
    *os << "(" << v.r << ", " << v.g << ", " << v.b << ")";
}
