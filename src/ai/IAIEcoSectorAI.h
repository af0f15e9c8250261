#pragma once
// The economy AI of one eco sector as the player AI's holder drives it, and
// the two factories through which the holder makes it. The economy AI
// installs the factories; without them the holder makes nothing and its
// runs do nothing.
#include "ai/IAIUnknown.h"

class IAIEcoManager;
class IAISectorAI;
class IAIEventQueue;

class IAIEcoSectorAI : public IAIUnknown {
public:
    virtual int PutUpBuilding(int type, int x, int y, int unused) = 0;
    virtual int Flags() = 0;
    virtual void SetFlags(int flags) = 0;

    // The installed factory's economy AI over its world interface (player,
    // race and sector AI taken from it); null while none is installed.
    static IAIEcoSectorAI* CreateEcoSectorAI(IAIEcoManager* manager);

protected:
    ~IAIEcoSectorAI() = default;
};

struct SEcoAIFactories {
    IAIEcoManager* (*CreateEcoManager)(int ecoSectorId, IAISectorAI* sectorAI, IAIEventQueue* queue) = nullptr;
    IAIEcoSectorAI* (*CreateEcoSectorAI)(IAIEcoManager* manager) = nullptr;
};

// The one table of the factories.
SEcoAIFactories& EcoAIFactories();
