// Stand-in until the frame loop lands.
#include <allegro.h>

int main(void) { return 0; }
END_OF_MAIN()
