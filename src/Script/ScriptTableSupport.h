#pragma once
// What the script table functions share: arguments by position (numbers
// truncated, missing ones 0), number results, and the silent checks of
// players, positions and radii.
#include <cstdint>

#include "Script/CLua.h"

namespace ScriptArgs {

inline int Int(int n)
{
    return CLua::Current()->GetInt(n);
}
inline double Number(int n)
{
    return CLua::Current()->GetNumber(n);
}
inline const char* Text(int n)
{
    return CLua::Current()->GetString(n);
}
inline bool Present(int n)
{
    return CLua::Current()->IsPresent(n);
}
inline int Count()
{
    return CLua::Current()->ArgCount();
}
inline void Result(double value)
{
    CLua::Current()->PushNumber(value);
}

// A player entered in the alliance table (1 to 8).
bool PlayerInGame(int player);
// 1 to the number of players of the game.
bool PlayerInRange(int player);
bool ValidPosition(int x, int y);
inline bool ValidRadius(int r, int lo, int hi)
{
    return r >= lo && r <= hi;
}
// A plain event through the event engine (nothing without one).
void Send(uint32_t type, int wparam, int lparam);
int MapWidth();
int MapHeight();

} // namespace ScriptArgs
