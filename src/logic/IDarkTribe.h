#pragma once
// The Zovi Vurud's land rules as nature calls them (the dark land installs
// it; null while it is not in the program, and the callers skip the call).
class IDarkTribe {
public:
    virtual ~IDarkTribe() = default;
    // Turns the element, or where it is dark already its surroundings, into
    // dark land.
    virtual void ChangePositionOrSurroundingToDarkLand(int x, int y, bool spread) = 0;
};

extern IDarkTribe* g_pDarkTribe;
