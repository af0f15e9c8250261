#pragma once
// The unit orders a dark temple takes (5047 for the dark race). The dark
// temple role implements it; the building manager finds it on a building's
// role. The default does nothing.
class IDarkTempleRole {
public:
    virtual void TakeOrder(int homlingType, int delta) {}

protected:
    ~IDarkTempleRole() = default;
};
