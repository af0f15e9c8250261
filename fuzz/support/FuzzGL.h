#pragma once
// The off-screen GL context of the targets that draw, made once per
// process. Mesa's software rasterizer draws on the fuzzing thread: with a
// worker per core it spent most of every input waking and waiting for its
// workers (more so with several targets on one machine), for the same
// picture. A value given in the environment still wins.
#include <cstdlib>

#include "platform/HeadlessGL.h"

inline platform::CHeadlessGL& FuzzGL()
{
    static const int s_iThreads = setenv("LP_NUM_THREADS", "0", 0);
    (void)s_iThreads;
    static platform::CHeadlessGL s_gl;
    return s_gl;
}
