#pragma once
// What the logic and the buildings ask of the animal manager (nature
// installs it; null while nature is not in the program).
class IAnimalMgr {
public:
    virtual ~IAnimalMgr() = default;
    // The next step of an ambient animal effect (the halves of the event's two parameters).
    virtual void UpdateMovingEffect(unsigned int a, unsigned int b, unsigned int c, unsigned int d) = 0;
    virtual void Clear() = 0;

    // The new animal's id, 0 when the element is taken.
    virtual int AddAnimal(int x, int y, int type) { return 0; }
    // An ambient butterfly effect.
    virtual void AddButterfly(int x, int y) {}
    virtual bool IsHuntable(int type) { return false; }
};

extern IAnimalMgr* g_pAnimalMgr;
