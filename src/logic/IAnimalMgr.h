#pragma once
// What the logic asks of the animal manager (nature installs it).
class IAnimalMgr {
public:
    virtual ~IAnimalMgr() = default;
    // The next step of an ambient animal effect (the halves of the event's two parameters).
    virtual void UpdateMovingEffect(unsigned int a, unsigned int b, unsigned int c, unsigned int d) = 0;
    virtual void Clear() = 0;
};

extern IAnimalMgr* g_pAnimalMgr;
