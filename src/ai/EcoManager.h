#pragma once
// The economy AI's world interface for one eco-sector of a computer
// player: it reads the world's layers and the managers' tables directly,
// changes nothing in the world but the eco-sector's two carrier reserves,
// and sends every order as a logic command through the network engine
// under its own player. It also runs the incremental build-place search,
// one independent search state and tree per building type.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/EcoManagerTree.h"
#include "ai/EcoSectorGridIterator.h"
#include "ai/IAIEcoManager.h"
#include "baselib/Evn_Logic.h"

class CBuilding;
class CEcoSector;
struct SBuildingInfos;

// A candidate square of a place search; the two lists are never filled.
struct SAI_ECO_POSS_BUILD_PLACE {
    uint16_t m_uSquare = 0;  // sx in the low byte, sy in the high byte
    std::vector<int32_t> m_vValues;
    std::vector<uint8_t> m_vBytes;
};

// Where a type's place search stands, and what its last call did.
struct SEcoSearchProgress {
    int m_iCandidates = 0;
    int m_iCandidateIndex = 0;
    int m_iPasses = 0;
    int m_iElementsPerPass = 0;
    bool m_bScanFinished = false;
    int m_iLastSquares = 0;         // squares handed to WorkOnTile
    int m_iLastElements = 0;        // elements of the square examined
    int m_iLastPlacementTests = 0;  // CheckForBuild calls
};

class CEcoManager final : public IAIEcoManager {
public:
    static constexpr int kTypes = BUILDING_TYPE_COUNT;
    static constexpr int kInterfaceVersion = 2;
    static constexpr int kSquaresPerScanCall = 2;
    static constexpr int kSquareElements = 256;

    CEcoManager(int ecoSector, IAISectorAI* sectorAI, IAIEventQueue* queue);
    ~CEcoManager() override;

    // The managers alive; the building-info singleton lives while one is.
    static int LiveCount() { return m_iRefCounter; }
    // The command an order sends: the tick from the event engine (0
    // without one), no payload.
    static CEvn_Logic MakeCommand(uint32_t command, uint32_t p, uint32_t q, int player);

    int InterfaceVersion() override { return kInterfaceVersion; }

    // Place search (EcoManagerSearch.cpp, EcoManagerPlaces.cpp).
    int Invoke(BUILDING_TYPES type) override;
    int Invoke(BUILDING_TYPES type, int sx, int sy) override;
    bool Discard(BUILDING_TYPES type) override;
    int DiscardPosition(BUILDING_TYPES type, SBUILDINFODATA* place) override;
    int GetBuildPlace(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, std::vector<SBUILDINFODATA>& out) override;
    int GetBuildPlace(BUILDING_TYPES type, SBUILDINFODATA* centre, std::vector<SBUILDINFODATA>& out,
                      int radius) override;
    SBUILDINFODATA GetBuildPlace(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, int building1, int building2,
                                 int building3) override;
    bool IsInside(BUILDING_TYPES type, int x, int y) override;
    bool AreBuildingsOverlapped(BUILDING_TYPES type1, int pos1, BUILDING_TYPES type2, int pos2) override;
    int CheckBuildingOverlappingWithinGrid(BUILDING_TYPES type, int pos) override;
    int ConvertTo(BUILDING_TYPES type, IECONOMANAGERGRIDRESOLUTION res, SBUILDINFODATA* from,
                  std::vector<SBUILDINFODATA>& to) override;

    // Buildings (EcoManagerBuildings.cpp).
    int GetBuildingIndex(int x, int y) override;
    bool GetBuildingPosition(int building, int& x, int& y) override;
    int GetPileAmount(int building, PILE_TYPES good) override;
    int GetCountOfGoodsForBuilding(BUILDING_TYPES type, IECONEEDEDRESOURCE what) override;
    int GetCountOfPendingGoodsForBuilding(int building, IECONEEDEDRESOURCE what) override;
    int BuildingProgress(int building) override;
    BUILDING_TYPES GetBuildingType(int building) override;
    bool IsActive(int building) override;
    bool IsBuildingPlaceActive(int building) override;
    int HaveInhabitant(int building) override;
    int GetNrOfHomlingComingOutOfResidence(BUILDING_TYPES type) override;
    int GetRemainingNrOfHomlingsComingOutOfResidence(int building) override;
    int GetBuildingEcoSectorID(int building) override;
    int GetContentOfWorkingArea(int building) override;
    int GetPositionWorkingArea(int building, int& x, int& y) override;
    int GetContentOfWorkingArea(BUILDING_TYPES type, int x, int y) override;
    int GetWorkingAreaSize(BUILDING_TYPES type) override;
    int GetRangeOfTower(BUILDING_TYPES type) override;
    int GetBuildingAmount(BUILDING_TYPES type) override;
    int GetBuildingIDs(BUILDING_TYPES type, std::vector<int>& out) override;
    bool CheckBuildingId(unsigned int building) override;
    int GetStoragePlace(int building, int good) override;

    // Orders (EcoManagerOrders.cpp).
    int ConstructBuilding(BUILDING_TYPES type, int x, int y) override;
    int DestroyBuilding(int building) override;
    bool ChangeWorkingAreaTo(int building, int x, int y) override;
    int SendProduceOrder(int building, PILE_TYPES good, int amount) override;
    int RecruteSpecialist(int building, HOMLING_TYPES type, int count) override;
    int SwitchBuildingStatus(int building) override;
    int SendNetMessage(int command, int p1, int p2, int player, int extra) override;

    // Identity, eco-sector and services (EcoManager.cpp).
    int GetPlayerId() override { return m_iPlayer; }
    int GetEcoSectorID() override { return m_iEcoSectorId; }
    int GetRace() override;
    int GetGoodAmount(PILE_TYPES good) override;
    int WorkerDeltaAmount(int homlingType) override;
    int GetHomlingAmount(HOMLING_TYPES type) override;
    int GetResidenceNeed() override;
    int GetResidenceSpace() override;
    int timeGetTime() override;
    int GetLastSpiralIndex(int ring) override;
    int GetSpiralDeltaOffset(int index, int& dx, int& dy) override;
    int GetMinimumCarrier() override;
    void SetMinimumCarrier(int count) override;
    int GetMinimumCarrierForRecruitment() override;
    void SetMinimumCarrierForRecruitment(int count) override;
    CConfigManager* GetConfigManager() override;
    IAISectorAI* GetSectorAI() override { return m_pSectorAI; }
    IAIEventQueue* GetEventQueue() override { return m_pEventQueue; }

    // The world (EcoManagerWorld.cpp).
    bool IsMyEcoSector(int x, int y) override;
    bool IsBorderElement(int sx, int sy) override;
    int GetBorderElements(std::vector<int>& out) override;

    // Resources and landscape (EcoManagerResources.cpp).
    int GetResourceAmountAt(int resource, int sx, int sy) override;
    int GetResourceAmountAtAndAround(int resource, int sx, int sy) override;
    int GetResourceCenterXY(int resource, int sx, int sy, int& x, int& y) override;
    int GetSingleResourceConcentrationAt(int resource, int sx, int sy) override;
    int GetSingleResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) override;
    int GetAroundResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) override;
    int GetSingleResourceConcentrationOutside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) override;
    int GetAroundResourceConcentrationOutside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) override;
    bool IsResourceAround(int resource, int sx, int sy, int radius) override;
    bool IsLandscapeAround(int landscape, int sx, int sy, int radius) override;
    bool HasLand(int sx, int sy) override;
    bool HasLandAround(int sx, int sy) override;
    bool HasWater(int sx, int sy) override;
    bool HasWaterAround(int sx, int sy) override;
    bool HasRiver(int sx, int sy) override;
    bool HasRiverAround(int sx, int sy) override;
    int GetResourceAmountXY(int resource, int x, int y) override;
    bool HasLandscapeType(AI_ECO_LANDSCAPE_TYPE ground, int x, int y) override;
    int GetLandscapeAmount(int landscape, int sx, int sy) override;
    int GetLandscapeConcentrationInside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out) override;
    int GetLandscapeConcentrationOutside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out) override;
    int GetFirstRiverPos(int sx, int sy) override;

    // Not of the interface.
    static int CopyData(const CEcoManagerLeaf* node, SBUILDINFODATA* to);
    // The landscape kind of the race's own land: 0 for the Zovi Vurud, else 1.
    int GetDefaultUndergroundByRace();
    // Nonzero when the square is worth examining for the type.
    int WorkOnTile(BUILDING_TYPES type, int sx, int sy);
    // One bounded step of the type's search: 2 running, 1 nothing (the
    // eco-sector is gone), 0 finished.
    int CreateTree(BUILDING_TYPES type, CEcoManagerTree* tree);
    const CEcoManagerTree* Tree(BUILDING_TYPES type) const;
    SEcoSearchProgress SearchProgress(BUILDING_TYPES type) const;
    // In a saved game (EcoAIState.cpp): every type's search that is not at
    // rest, with its tree.
    void SaveState(IJ6Chunk& chunk) const;
    void LoadState(IJ6Chunk& chunk);

private:
    // The place search's state of one building type.
    struct SSearchState {
        uint8_t m_bInvoked = 0;
        uint8_t m_bScanFinished = 0;
        uint8_t m_bSquarePrepared = 0;
        uint8_t m_bPassesFinished = 0;
        uint8_t m_bScanStarted = 0;
        CAI_Ecosector_Grid_Iterator m_cIterator;
        std::vector<SAI_ECO_POSS_BUILD_PLACE> m_vCandidates;
        std::vector<SPOSS_BUILD_PLACE> m_vScratch;
        uint8_t m_aCandidateBits[64 * 8] = {};
        int m_iCandidateIndex = 0;
        int m_iElementsPerPass = 0;
        int m_iPasses = 0;
        int m_iCurrentPass = 0;
        int m_iBaseNodesAdded = 0;
        int m_iSquaresFinished = 0;
        int m_iLastSquares = 0;
        int m_iLastElements = 0;
        int m_iLastPlacementTests = 0;

        bool IsCandidate(int sx, int sy) const { return (m_aCandidateBits[sx / 8 + sy * 8] >> (sx % 8)) & 1; }
        void MarkCandidate(int sx, int sy) { m_aCandidateBits[sx / 8 + sy * 8] |= static_cast<uint8_t>(1u << (sx % 8)); }
        void AddCandidate(int sx, int sy);
        bool AtRest() const;
    };

    static bool ValidType(int type) { return type > 0 && type < kTypes; }
    // The type's state, made at rest when it has none.
    SSearchState& Search(int type);
    // The type's state; one at rest while it has none.
    const SSearchState& SearchOrRest(int type) const;
    bool InSquares(int sx, int sy) const { return sx >= 0 && sy >= 0 && sx < m_uSquaresX && sy < m_uSquaresY; }
    // The building under the id; with guarded, null also while it is being
    // destroyed.
    static CBuilding* BuildingOf(int building, bool guarded);
    CEcoSector* Sector() const;
    // The record of the type for this manager's race.
    const SBuildingInfos* Record(int type);
    bool InThisSector(const CBuilding& building) const;
    int Send(uint32_t command, uint32_t p, uint32_t q);
    // The state for a call of Invoke: a new search unless one runs.
    SSearchState& BeginCall(BUILDING_TYPES type, bool seeded);
    // One step of the examination phase on the candidate under the index.
    int ExamineCandidate(BUILDING_TYPES type, SSearchState& s, CEcoManagerTree* tree);
    int ScanPass(BUILDING_TYPES type, SSearchState& s, int sx, int sy);
    // Squares within the disc of the radius around (sx, sy), (0, 0) left
    // out, inside the map's squares; fn answers true to stop.
    template <class Fn>
    bool AnyInDisc(int sx, int sy, int radius, Fn fn) const
    {
        for (int i = -radius; i <= radius; ++i)
            for (int j = -radius; j <= radius; ++j) {
                // Inside the map's squares only: column and row 64 would be
                // the next record row or past the resource map's end.
                if ((i == 0 && j == 0) || i * i + j * j > radius * radius || !InSquares(sx + i, sy + j))
                    continue;
                if (fn(sx + i, sy + j))
                    return true;
            }
        return false;
    }
    bool HasFishingShore(int sx, int sy);
    // The resource map's record of a square of the map, or null.
    const uint8_t* ResourceRecord(int sx, int sy) const;

    int32_t m_iEcoSectorId;
    int32_t m_iPlayer = 0;
    CEcoManagerTree* m_apTrees[kTypes] = {};
    // Made when the type's first search begins: a manager searches for few
    // of the types, and a state holds about 3 KiB. None is a state at rest.
    std::unique_ptr<SSearchState> m_apSearch[kTypes];
    uint8_t m_uSquaresX = 0;
    uint8_t m_uSquaresY = 0;
    IAISectorAI* m_pSectorAI;
    IAIEventQueue* m_pEventQueue;

    static int32_t m_iRefCounter;
};
