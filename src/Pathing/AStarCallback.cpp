/*
 * Runs a tile search into a local waypoint ring and replays it as coordinates. A partial route is
 * negative, so it counts as none and reports nothing.
 */
#include "Pathing/AStarCallback.h"

#include "Pathing/AStarTiling.h"
#include "world/Y16X16.h"

int CAStarCallback::FindPath(int start, int goal, void (*callback)(int x, int y), int flags)
{
    CWaypoints route;
    if (CAStarTiling::FindPath(start, goal, route, flags) < 1)
        return 0;
    // A null callback turns the call into a plain reachability test.
    if (!callback)
        return 1;
    callback(Y16X16::X(start), Y16X16::Y(start));
    for (int32_t p; route.Read(p);)
        callback(Y16X16::X(p), Y16X16::Y(p));
    return 1;
}
