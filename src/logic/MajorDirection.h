#pragma once
// Screen vectors to sprite directions: one of 16, or always 0.
namespace MajorDirection {

int MajorDirection16(float dx, float dy);
inline int MajorDirection1(float, float)
{
    return 0;
}

} // namespace MajorDirection
