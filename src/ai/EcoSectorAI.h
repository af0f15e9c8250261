#pragma once
// The economy AI of one eco-sector of a computer player: it owns the
// schedule of tasks and events, the reserve database and the production
// tables, and holds the eco manager and the sector AI through which every
// part reaches the world. Each Execute is one schedule run. Its state
// travels in saved games with its holder.
#include <memory>

#include "ai/IAIEcoSectorAI.h"

class CProductionDataTab;
class CProductionTab;
class CReserveDatabase;
class CSchedule;
class IJ6Chunk;

class CEcoSectorAI final : public IAIEcoSectorAI {
public:
    static constexpr int kInterfaceVersion = 2;

    // Adopts the eco-sector's buildings; one made to take a saved state
    // (adopt false) asks the world nothing: a site's first progress query
    // fixes its progress scale, which the saved game holds as it was.
    CEcoSectorAI(IAIEcoManager* manager, IAISectorAI* sectorAI, int player, int race, bool adopt = true);
    ~CEcoSectorAI();
    CEcoSectorAI(const CEcoSectorAI&) = delete;
    CEcoSectorAI& operator=(const CEcoSectorAI&) = delete;

    // The factory the holder calls: player, race and sector AI from the manager.
    static IAIEcoSectorAI* Create(IAIEcoManager* manager);

    void Release() override;
    int Execute() override;
    int PutUpBuilding(int type, int x, int y, int unused) override;
    int Flags() override { return 0; }
    void SetFlags(int) override {}
    static int InterfaceVersion() { return kInterfaceVersion; }
    static void ReadConfigFile() {}

    // In a saved game (EcoAIState.cpp): the reserve database and the
    // schedule; the tables are the same in every game.
    void SaveState(IJ6Chunk& chunk) const;
    void LoadState(IJ6Chunk& chunk);

    CSchedule& Schedule() const { return *m_pSchedule; }
    CReserveDatabase& ReserveDatabase() const { return *m_pReserveDatabase; }
    CProductionTab& ProductionTab() const { return *m_pProductionTab; }
    CProductionDataTab& ProductionDataTab() const { return *m_pProductionDataTab; }
    IAIEcoManager* EcoManager() const { return m_pEcoManager; }
    IAISectorAI* SectorAI() const { return m_pSectorAI; }

private:
    std::unique_ptr<CSchedule> m_pSchedule;
    std::unique_ptr<CReserveDatabase> m_pReserveDatabase;
    std::unique_ptr<CProductionTab> m_pProductionTab;
    std::unique_ptr<CProductionDataTab> m_pProductionDataTab;
    IAIEcoManager* m_pEcoManager;
    IAISectorAI* m_pSectorAI;
};
