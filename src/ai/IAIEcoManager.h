#pragma once
// The economy AI's one door to the world of its eco sector: the queries it
// reads and the orders it sends as logic commands. The economy AI
// implements it; the player AI's holder makes it through the installed
// factory and deletes it through its virtual destructor.
#include <vector>

#include "ai/EcoManagerTypes.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/PileTypes.h"

class CConfigManager;
class IAISectorAI;
class IAIEventQueue;

class IAIEcoManager {
public:
    virtual int InterfaceVersion() = 0;
    virtual ~IAIEcoManager() = default;

    // Build-place search: 2 still running, 1 nothing found (discarded),
    // 0 done (a tree holds the places).
    virtual int Invoke(BUILDING_TYPES type) = 0;
    // Seeds the search with the squares around (sx, sy); 2.
    virtual int Invoke(BUILDING_TYPES type, int sx, int sy) = 0;
    virtual bool Discard(BUILDING_TYPES type) = 0;
    virtual int DiscardPosition(BUILDING_TYPES type, SBUILDINFODATA* place) = 0;
    virtual int GetBuildPlace(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, std::vector<SBUILDINFODATA>& out) = 0;
    virtual int GetBuildPlace(BUILDING_TYPES type, SBUILDINFODATA* centre, std::vector<SBUILDINFODATA>& out,
                              int radius) = 0;
    virtual SBUILDINFODATA GetBuildPlace(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, int building1,
                                         int building2, int building3) = 0;
    virtual bool IsInside(BUILDING_TYPES type, int x, int y) = 0;
    virtual bool AreBuildingsOverlapped(BUILDING_TYPES type1, int pos1, BUILDING_TYPES type2, int pos2) = 0;
    virtual int CheckBuildingOverlappingWithinGrid(BUILDING_TYPES type, int pos) = 0;
    virtual int GetBuildingIndex(int x, int y) = 0;
    virtual bool GetBuildingPosition(int building, int& x, int& y) = 0;
    virtual int GetPileAmount(int building, PILE_TYPES good) = 0;
    virtual int GetCountOfGoodsForBuilding(BUILDING_TYPES type, IECONEEDEDRESOURCE what) = 0;
    virtual int GetCountOfPendingGoodsForBuilding(int building, IECONEEDEDRESOURCE what) = 0;
    virtual int BuildingProgress(int building) = 0;
    virtual BUILDING_TYPES GetBuildingType(int building) = 0;
    virtual bool IsActive(int building) = 0;
    virtual bool IsBuildingPlaceActive(int building) = 0;
    virtual int HaveInhabitant(int building) = 0;
    virtual int GetNrOfHomlingComingOutOfResidence(BUILDING_TYPES type) = 0;
    virtual int GetRemainingNrOfHomlingsComingOutOfResidence(int building) = 0;
    virtual int GetBuildingEcoSectorID(int building) = 0;
    virtual int ConstructBuilding(BUILDING_TYPES type, int x, int y) = 0;
    virtual int DestroyBuilding(int building) = 0;
    virtual int GetContentOfWorkingArea(int building) = 0;
    virtual bool ChangeWorkingAreaTo(int building, int x, int y) = 0;
    virtual int GetPositionWorkingArea(int building, int& x, int& y) = 0;
    virtual int GetContentOfWorkingArea(BUILDING_TYPES type, int x, int y) = 0;
    virtual int GetWorkingAreaSize(BUILDING_TYPES type) = 0;
    virtual int GetPlayerId() = 0;
    virtual int GetEcoSectorID() = 0;
    virtual int GetRace() = 0;
    virtual int GetRangeOfTower(BUILDING_TYPES type) = 0;
    virtual int GetGoodAmount(PILE_TYPES good) = 0;
    virtual int WorkerDeltaAmount(int homlingType) = 0;
    virtual int GetHomlingAmount(HOMLING_TYPES type) = 0;
    virtual int GetBuildingAmount(BUILDING_TYPES type) = 0;
    virtual int GetBuildingIDs(BUILDING_TYPES type, std::vector<int>& out) = 0;
    virtual int GetResourceAmountAt(int resource, int sx, int sy) = 0;
    virtual int GetResourceAmountAtAndAround(int resource, int sx, int sy) = 0;
    virtual int GetResourceCenterXY(int resource, int sx, int sy, int& x, int& y) = 0;
    virtual int GetSingleResourceConcentrationAt(int resource, int sx, int sy) = 0;
    virtual int GetSingleResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) = 0;
    virtual int GetAroundResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) = 0;
    virtual int GetSingleResourceConcentrationOutside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) = 0;
    virtual int GetAroundResourceConcentrationOutside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out) = 0;
    virtual bool IsMyEcoSector(int x, int y) = 0;
    virtual bool IsBorderElement(int sx, int sy) = 0;
    virtual bool IsResourceAround(int resource, int sx, int sy, int radius) = 0;
    virtual bool IsLandscapeAround(int landscape, int sx, int sy, int radius) = 0;
    virtual bool HasLand(int sx, int sy) = 0;
    virtual bool HasLandAround(int sx, int sy) = 0;
    virtual bool HasWater(int sx, int sy) = 0;
    virtual bool HasWaterAround(int sx, int sy) = 0;
    virtual bool HasRiver(int sx, int sy) = 0;
    virtual bool HasRiverAround(int sx, int sy) = 0;
    virtual int GetResourceAmountXY(int resource, int x, int y) = 0;
    virtual bool HasLandscapeType(AI_ECO_LANDSCAPE_TYPE ground, int x, int y) = 0;
    virtual int GetLandscapeAmount(int landscape, int sx, int sy) = 0;
    virtual int GetLandscapeConcentrationInside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out) = 0;
    virtual int GetLandscapeConcentrationOutside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out) = 0;
    // Border squares packed sx + sy * 65536.
    virtual int GetBorderElements(std::vector<int>& out) = 0;
    virtual int GetFirstRiverPos(int sx, int sy) = 0;
    // Records go into to (cleared first); their number.
    virtual int ConvertTo(BUILDING_TYPES type, IECONOMANAGERGRIDRESOLUTION res, SBUILDINFODATA* from,
                          std::vector<SBUILDINFODATA>& to) = 0;
    virtual int SendProduceOrder(int building, PILE_TYPES good, int amount) = 0;
    virtual int RecruteSpecialist(int building, HOMLING_TYPES type, int count) = 0;
    virtual int SwitchBuildingStatus(int building) = 0;
    // The sender is always the manager's own player.
    virtual int SendNetMessage(int command, int p1, int p2, int player, int extra) = 0;
    virtual int GetResidenceNeed() = 0;
    virtual int GetResidenceSpace() = 0;
    // The logic tick, the economy AI's clock.
    virtual int timeGetTime() = 0;
    virtual int GetLastSpiralIndex(int ring) = 0;
    virtual int GetSpiralDeltaOffset(int index, int& dx, int& dy) = 0;
    virtual bool CheckBuildingId(unsigned int building) = 0;
    virtual int GetMinimumCarrier() = 0;
    virtual void SetMinimumCarrier(int count) = 0;
    virtual int GetMinimumCarrierForRecruitment() = 0;
    virtual void SetMinimumCarrierForRecruitment(int count) = 0;
    virtual int GetStoragePlace(int building, int good) = 0;
    virtual CConfigManager* GetConfigManager() = 0;
    virtual IAISectorAI* GetSectorAI() = 0;
    virtual IAIEventQueue* GetEventQueue() = 0;

    // The installed factory's world interface for one eco sector; null
    // while no economy AI is installed.
    static IAIEcoManager* CreateEcoManager(int ecoSectorId, IAISectorAI* sectorAI, IAIEventQueue* queue);
};
