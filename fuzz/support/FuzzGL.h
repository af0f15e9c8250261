#pragma once
// The off-screen GL context of the targets that draw, made once per
// process. The targets check what the game does with its lists and memory
// and read no pixel back, so the screen is 8 x 8 pixels: the game sets the
// same viewport and makes the same calls, and what falls outside the
// surface is not filled. Render targets keep their size unless a target
// puts its own of the same names in the driver's list first. Mesa's software
// rasterizer draws on the fuzzing thread: waking and joining a worker per
// core at every flush cost more than the workers drew, the more so the
// busier the machine. A thread count given in the environment still wins.
#include <cstdlib>

#include "platform/HeadlessGL.h"

inline platform::CHeadlessGL& FuzzGL()
{
    static const int s_iThreads = setenv("LP_NUM_THREADS", "0", 0);
    (void)s_iThreads;
    static platform::CHeadlessGL s_gl(8, 8);
    return s_gl;
}
