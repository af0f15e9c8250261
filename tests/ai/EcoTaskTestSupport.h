#pragma once
// A scripted eco-sector for the economy AI's tasks: buildings with type,
// place, progress and piles, goods and Homlings in stock, what working
// areas and squares hold, and a log of every order the AI gives. No world
// stands behind it, so a task's step can be checked number by number.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "ai/IAIEcoManager.h"
#include "ai/IScheduleEntry.h"

class CEcoSectorAI;
class CProductivityControll;
class CSchedule;

// One order the AI gave: the logic command and its two words (for the
// orders that do not go through SendNetMessage, the building and a count).
struct SFakeOrder {
    int m_iCommand;
    int m_iP;
    int m_iQ;
    int m_iSender;
    bool operator==(const SFakeOrder& o) const
    {
        return m_iCommand == o.m_iCommand && m_iP == o.m_iP && m_iQ == o.m_iQ && m_iSender == o.m_iSender;
    }
};

class CFakeEcoManager final : public IAIEcoManager {
public:
    struct SBuilding {
        BUILDING_TYPES m_eType = BUILDING_NO_BUILDING;
        int m_iX = 0, m_iY = 0;
        int m_iProgress = 100;
        bool m_bActive = true;
        int m_iInhabitant = 1;
        int m_iRemaining = 0;  // Homlings still to come out of a residence
        std::map<int, int> m_mPiles;
    };

    int m_iPlayer = 2;
    int m_iSector = 7;
    int m_iRace = 0;
    int m_iTime = 0;
    int m_iMinimumCarrier = 0;
    int m_iMinimumRecruitment = 0;
    int m_iResidenceNeed = 0;
    int m_iResidenceSpace = 0;
    int m_iWorkerDelta = 0;
    int m_iProgressQueries = 0;  // BuildingProgress asked (a site's first query fixes its scale)
    std::map<int, SBuilding> m_mBuildings;
    std::map<int, int> m_mGoods;
    std::map<int, int> m_mHomlings;
    // Resource code, square x, square y -> concentration / amount.
    std::map<std::tuple<int, int, int>, int> m_mConcentration;
    std::map<std::tuple<int, int, int>, int> m_mAmount;
    std::vector<SRESOURCECONCENTRATIONDATA> m_vInside;
    std::vector<SUNDERGROUNDCONCENTRATIONDATA> m_vLandscape;
    std::vector<SRESOURCECONCENTRATIONDATA> m_vOutside;
    std::vector<int> m_vBorder;  // packed sx + sy * 65536
    // Construction cost by type and by building still to come: boards 0, stones 1, gold 2.
    std::map<std::pair<int, int>, int> m_mCost;
    std::map<std::pair<int, int>, int> m_mPending;
    std::vector<SFakeOrder> m_vOrders;
    // The build-place search: calls still running, its end (1 nothing
    // found) and the squares it finds, each for its own building type.
    int m_iInvokeRunning = 0;
    int m_iInvokeEnd = 1;
    std::vector<SBUILDINFODATA> m_vPlaces;

    int AddBuilding(BUILDING_TYPES type, int x, int y, int progress = 100);
    // Orders of one command.
    std::vector<SFakeOrder> OrdersOf(int command) const;

    int InterfaceVersion() override { return 1; }
    // The search answers 2 (running) for its first calls, then its end.
    int Invoke(BUILDING_TYPES) override { return m_iInvokeRunning-- > 0 ? 2 : m_iInvokeEnd; }
    int Invoke(BUILDING_TYPES, int, int) override { return 2; }
    bool Discard(BUILDING_TYPES) override { return true; }
    int DiscardPosition(BUILDING_TYPES, SBUILDINFODATA*) override { return 0; }
    int GetBuildPlace(IECONOMANAGERGRIDRESOLUTION, BUILDING_TYPES, std::vector<SBUILDINFODATA>& out) override;
    int GetBuildPlace(BUILDING_TYPES, SBUILDINFODATA*, std::vector<SBUILDINFODATA>& out, int) override;
    SBUILDINFODATA GetBuildPlace(IECONOMANAGERGRIDRESOLUTION, BUILDING_TYPES, int, int, int) override { return {}; }
    bool IsInside(BUILDING_TYPES, int, int) override { return true; }
    bool AreBuildingsOverlapped(BUILDING_TYPES, int, BUILDING_TYPES, int) override { return false; }
    int CheckBuildingOverlappingWithinGrid(BUILDING_TYPES, int) override { return 0; }
    int GetBuildingIndex(int, int) override { return 0; }
    bool GetBuildingPosition(int building, int& x, int& y) override;
    int GetPileAmount(int building, PILE_TYPES good) override;
    int GetCountOfGoodsForBuilding(BUILDING_TYPES type, IECONEEDEDRESOURCE what) override
    {
        return Lookup(m_mCost, std::make_pair(static_cast<int>(type), static_cast<int>(what)));
    }
    int GetCountOfPendingGoodsForBuilding(int building, IECONEEDEDRESOURCE what) override
    {
        return Lookup(m_mPending, std::make_pair(building, static_cast<int>(what)));
    }
    int BuildingProgress(int building) override;
    BUILDING_TYPES GetBuildingType(int building) override;
    bool IsActive(int building) override;
    bool IsBuildingPlaceActive(int building) override { return IsActive(building); }
    int HaveInhabitant(int building) override;
    int GetNrOfHomlingComingOutOfResidence(BUILDING_TYPES type) override;
    int GetRemainingNrOfHomlingsComingOutOfResidence(int building) override;
    int GetBuildingEcoSectorID(int building) override { return m_mBuildings.count(building) ? m_iSector : -1; }
    int ConstructBuilding(BUILDING_TYPES type, int x, int y) override;
    int DestroyBuilding(int building) override;
    int GetContentOfWorkingArea(int) override { return 0; }
    bool ChangeWorkingAreaTo(int, int, int) override { return true; }
    int GetPositionWorkingArea(int building, int& x, int& y) override { return GetBuildingPosition(building, x, y); }
    int GetContentOfWorkingArea(BUILDING_TYPES, int, int) override { return 0; }
    int GetWorkingAreaSize(BUILDING_TYPES) override { return 4; }
    int GetPlayerId() override { return m_iPlayer; }
    int GetEcoSectorID() override { return m_iSector; }
    int GetRace() override { return m_iRace; }
    int GetRangeOfTower(BUILDING_TYPES) override { return 20; }
    int GetGoodAmount(PILE_TYPES good) override { return Lookup(m_mGoods, good); }
    int WorkerDeltaAmount(int) override { return m_iWorkerDelta; }
    int GetHomlingAmount(HOMLING_TYPES type) override { return Lookup(m_mHomlings, type); }
    int GetBuildingAmount(BUILDING_TYPES type) override;
    int GetBuildingIDs(BUILDING_TYPES type, std::vector<int>& out) override;
    int GetResourceAmountAt(int resource, int sx, int sy) override { return Lookup(m_mAmount, std::make_tuple(resource, sx, sy)); }
    int GetResourceAmountAtAndAround(int resource, int sx, int sy) override { return GetResourceAmountAt(resource, sx, sy); }
    int GetResourceCenterXY(int, int sx, int sy, int& x, int& y) override;
    int GetSingleResourceConcentrationAt(int resource, int sx, int sy) override
    {
        return Lookup(m_mConcentration, std::make_tuple(resource, sx, sy));
    }
    int GetSingleResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) override;
    int GetAroundResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) override
    {
        return GetSingleResourceConcentrationInside(resource, out);
    }
    int GetSingleResourceConcentrationOutside(int, std::vector<SRESOURCECONCENTRATIONDATA>& out) override;
    int GetAroundResourceConcentrationOutside(int, std::vector<SRESOURCECONCENTRATIONDATA>& out) override;
    bool IsMyEcoSector(int, int) override { return true; }
    bool IsBorderElement(int sx, int sy) override;
    bool IsResourceAround(int, int, int, int) override { return false; }
    bool IsLandscapeAround(int, int, int, int) override { return false; }
    bool HasLand(int, int) override { return true; }
    bool HasLandAround(int, int) override { return true; }
    bool HasWater(int, int) override { return false; }
    bool HasWaterAround(int, int) override { return false; }
    bool HasRiver(int, int) override { return false; }
    bool HasRiverAround(int, int) override { return false; }
    int GetResourceAmountXY(int resource, int x, int y) override { return GetResourceAmountAt(resource, x / 16, y / 16); }
    bool HasLandscapeType(AI_ECO_LANDSCAPE_TYPE, int, int) override { return false; }
    int GetLandscapeAmount(int, int, int) override { return 0; }
    int GetLandscapeConcentrationInside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out) override;
    int GetLandscapeConcentrationOutside(int, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out) override;
    int GetBorderElements(std::vector<int>& out) override;
    int GetFirstRiverPos(int, int) override { return 0; }
    int ConvertTo(BUILDING_TYPES, IECONOMANAGERGRIDRESOLUTION, SBUILDINFODATA*, std::vector<SBUILDINFODATA>& to) override;
    int SendProduceOrder(int building, PILE_TYPES good, int amount) override;
    int RecruteSpecialist(int building, HOMLING_TYPES type, int count) override;
    int SwitchBuildingStatus(int building) override;
    int SendNetMessage(int command, int p1, int p2, int player, int extra) override;
    int GetResidenceNeed() override { return m_iResidenceNeed; }
    int GetResidenceSpace() override { return m_iResidenceSpace; }
    int timeGetTime() override { return m_iTime; }
    int GetLastSpiralIndex(int) override { return 1; }
    int GetSpiralDeltaOffset(int, int& dx, int& dy) override;
    bool CheckBuildingId(unsigned int building) override { return m_mBuildings.count(static_cast<int>(building)) != 0; }
    int GetMinimumCarrier() override { return m_iMinimumCarrier; }
    void SetMinimumCarrier(int count) override { m_iMinimumCarrier = count; }
    int GetMinimumCarrierForRecruitment() override { return m_iMinimumRecruitment; }
    void SetMinimumCarrierForRecruitment(int count) override { m_iMinimumRecruitment = count; }
    int GetStoragePlace(int, int) override { return 0; }
    CConfigManager* GetConfigManager() override { return nullptr; }
    IAISectorAI* GetSectorAI() override { return nullptr; }
    IAIEventQueue* GetEventQueue() override { return m_pQueue; }

    IAIEventQueue* m_pQueue = nullptr;

private:
    template <class M, class K>
    static int Lookup(const M& map, const K& key)
    {
        const auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    }
    int m_iNextId = 100;
};

// An economy AI over the scripted eco-sector.
class EcoTaskTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Builds the economy AI: the standing tasks and the controls of the
    // buildings added so far.
    void Start(int race = 0);
    CSchedule& Schedule();
    // The first entry of the kind.
    template <class T>
    T& Task(int kind)
    {
        return *static_cast<T*>(FirstOfKind(kind));
    }
    IScheduleEntry* FirstOfKind(int kind);
    // A control of its own taken into the schedule.
    CProductivityControll& Control(int id, int level);
    // Entries of the kind that are not removed.
    int CountOfKind(int kind);
    // One turn of the entry as the schedule's run takes it.
    static void Step(IScheduleEntry& e);
    // The control of a building the schedule adopted.
    CProductivityControll* ControlOf(int id);

    CFakeEcoManager m_cWorld;
    CEcoSectorAI* m_pFrame = nullptr;
};
