#pragma once
// The off-screen GL context of the targets that draw, made once per
// process. The targets check what the game does with its lists and memory
// and read no pixel back, so the screen is 8 x 8 pixels: the game sets the
// same viewport and makes the same calls, and what falls outside the
// surface is not filled. Render targets keep their size.
#include "platform/HeadlessGL.h"

inline platform::CHeadlessGL& FuzzGL()
{
    static platform::CHeadlessGL s_gl(8, 8);
    return s_gl;
}
