#pragma once
// A tile route handed point by point to a callback: the start, then every
// waypoint in walking order. Used to draw routes such as trade routes.
class CAStarCallback {
public:
    // 1 when a full route was found (and reported), else 0.
    static int FindPath(int start, int goal, void (*callback)(int x, int y), int flags);
};
