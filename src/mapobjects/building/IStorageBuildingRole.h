#pragma once
// What the economy asks of a storage building's role beside the role base:
// its piles not yet bound to a good, and binding one to a good; and the
// store mark of a good (command 5044). The storage role implements it; the
// building manager finds it on a building's role.
class IStorageBuildingRole {
public:
    // The next free pile, 0 when every pile holds a good.
    virtual int GetNextFreePile() = 0;
    virtual void ReserveFreePile(int good, int pile) = 0;
    // Sets or clears the store mark of a good; the default keeps the marks.
    virtual void SwitchGood(int good, int on) {}

protected:
    ~IStorageBuildingRole() = default;
};
