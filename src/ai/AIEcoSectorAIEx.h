#pragma once
// The holder of one eco sector's economy AI for a normal sector AI: it owns
// the economy AI's world interface, the economy AI and the event queue the
// economy AI reads, and runs the economy AI only while its eco sector is
// still the one it was made for. Holders come from a pool of 512 slots
// shared by every player; saved with their normal sector AI.
#include <cstdint>

#include "ai/IAIUnknown.h"
#include "mapobjects/AIEventQueue.h"

class IAIEcoManager;
class IAIEcoSectorAI;
class IAISectorAI;

class CAIEcoSectorAIEx final : public IAIUnknown {
public:
    static constexpr int kPoolSlots = 512;

    // Null (nothing made) when all 512 slots are in use.
    static CAIEcoSectorAIEx* CreateEcoSectorAIEx(IAISectorAI* sectorAI, int ecoSectorId, bool makeEconomyAI = true);
    static int FreePoolSlots();

    // Without makeEconomyAI only the world interface is made (a loaded
    // holder makes the economy AI for its saved state).
    CAIEcoSectorAIEx(IAISectorAI* sectorAI, int ecoSectorId, bool makeEconomyAI = true);

    // The slot still holds the same eco sector.
    bool IsEcoSectorValid() const;
    int Execute() override;
    void Release() override;

    // In a saved game (EcoAIState.cpp): the eco sector, its ids, the event
    // queue and the economy AI's state.
    void SaveState(IJ6Chunk& chunk) const;
    // A holder made anew with the saved state; raises on damaged input.
    static CAIEcoSectorAIEx* LoadState(IAISectorAI* sectorAI, IJ6Chunk& chunk);

    int EcoSector() const { return m_iEcoSector; }
    uint32_t UniqueId() const { return m_uUniqueId; }
    uint32_t Created() const { return m_uCreated; }
    CAIEventQueue& EventQueue() { return m_cEventQueue; }
    IAIEcoManager* EcoManager() const { return m_pEcoManager; }
    IAIEcoSectorAI* EcoSectorAI() const { return m_pEcoSectorAI; }

private:
    ~CAIEcoSectorAIEx() = default;

    int32_t m_iEcoSector;
    uint32_t m_uUniqueId;
    uint32_t m_uCreated;
    CAIEventQueue m_cEventQueue;
    IAIEcoManager* m_pEcoManager = nullptr;
    IAIEcoSectorAI* m_pEcoSectorAI = nullptr;
};
