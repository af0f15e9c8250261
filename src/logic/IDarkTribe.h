#pragma once
// The Zovi Vurud's land rules as nature and the units call them (the dark
// land installs it; null while it is not in the program, and the callers
// skip the call).
class IDarkTribe {
public:
    virtual ~IDarkTribe() = default;
    // Turns the element, or where it is dark already its surroundings, into
    // dark land.
    virtual void ChangePositionOrSurroundingToDarkLand(int x, int y, bool spread) = 0;
    // Turns one dark element back into green land (a gardener of the player).
    virtual void ChangePositionToGreenLand(int x, int y, int player) {}
    // Binds the unit to its player's ready dark temple and sends it there
    // (entity event 2 with the flag), or gives it its wait list when there is
    // none: 1, 0, or -1 for no such unit.
    virtual int OrderHomlingToDarkTemple(int unit, bool flag) { return -1; }
    // Binds a servant to the mushroom farm of its sector with the fewest
    // servants and sends it there (entity event 1).
    virtual void AssociateServantWithMushroomFarm(int unit) {}
};

extern IDarkTribe* g_pDarkTribe;
