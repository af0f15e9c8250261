#pragma once
// The economy AI's one door to the world of its eco sector: the queries it
// reads and the orders it sends as logic commands. The economy AI
// implements it; the player AI's holder makes it through the installed
// factory and deletes it through its virtual destructor.
class IAISectorAI;
class IAIEventQueue;

class IAIEcoManager {
public:
    virtual int InterfaceVersion() = 0;
    virtual ~IAIEcoManager() = default;

    // The installed factory's world interface for one eco sector; null
    // while no economy AI is installed.
    static IAIEcoManager* CreateEcoManager(int ecoSectorId, IAISectorAI* sectorAI, IAIEventQueue* queue);
};
