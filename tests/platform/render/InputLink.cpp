// The camera reads the screen size from Input, which lives in tc_input; tc_render
// does not link it yet, so this test binary builds it in.
#include "src/platform/input/Input.cpp"
