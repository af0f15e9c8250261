#pragma once
// What the economy asks of a storage building's role beside the role base:
// its piles not yet bound to a good, and binding one to a good. The storage
// role implements it; the building manager finds it on a building's role.
class IStorageBuildingRole {
public:
    // The next free pile, 0 when every pile holds a good.
    virtual int GetNextFreePile() = 0;
    virtual void ReserveFreePile(int good, int pile) = 0;

protected:
    ~IStorageBuildingRole() = default;
};
