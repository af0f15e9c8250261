#pragma once
// The computer players' one door to the world: every AI object reads the
// grid, the entities, buildings, vehicles, units, eco-sectors and players
// here, and gives its orders here: move, vanish and cast as entity events
// 17 and 3 posted to the unit, production as logic command 5047 through the
// network engine like a human player's. Units cross it as entity ids. Its
// draws advance the game's one logic random state.
//
// Static operations only. Positions are element coordinates; a packed
// position holds x in the low and y in the high 16 bits; an element index
// is x + y * W. Ids and indices outside the table or the map get the
// neutral answer (0, -1 or false as stated).
#include <cstdint>

class CAIEntityInfo;
class CAIEntityInfoTower;

struct SAIEvalOwnerResults {
    int32_t m_iOwnCenter;
    int32_t m_iOwnRing1;
    int32_t m_iOwnRing2;
    int32_t m_iOwnScore;
    int32_t m_iEnemyCenter;
    int32_t m_iEnemyRing1;
    int32_t m_iEnemyRing2;
    int32_t m_iEnemyScore;
};

struct SAIEvalInfluResults {
    int32_t m_iOwnTeam;
    int32_t m_iOther;
};

struct SAIBuildingSearchResult {
    int32_t m_iId;
    int32_t m_iX;
    int32_t m_iY;
    int32_t m_iEnsignX;
    int32_t m_iEnsignY;
    int32_t m_iDistance;
};

class IAIEnvironment {
public:
    // The AI's trace level.
    static constexpr unsigned int kTraceLevel = 190;
    static constexpr int kTraceBufferSize = 2048;
    // Entity flag bits the AI reads.
    static constexpr uint32_t kFlagSite = 0x01000000u;
    static constexpr uint32_t kFlagReady = 0x02000000u;
    static constexpr uint32_t kFlagDying = 0x04000000u;
    static constexpr uint32_t kFlagInside = 0x00008000u;
    static constexpr uint32_t kWarriorTypeMask = 0x0Fu;
    static constexpr int kPriestType = 45;
    // The flags of the rough route search towards an enemy.
    static constexpr int kEnemyRouteFlags = 0x2C000600;

    // Lifecycle, clock and trace.
    static void Init();
    static void Done();
    static void UpdateTickCounter();
    // The next state of the game's one logic generator (0 without a game);
    // callers take bits of its upper half.
    static uint32_t NextRandomState();
    static void DbgEnableAITrace();
    static void DbgEnableAITraceEx();
    static void DbgDisableAITrace();
    static void DbgTracePrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int GridDistance(int dx, int dy);

    // World by element index.
    static int WorldOwnerId(int idx);
    static int WorldSectorId(int idx);
    static int WorldCatapultSectorId(int idx);
    static int WorldEcoSectorId(int idx);
    static bool WorldIsBlockedLand(int idx);
    static bool WorldIsScree(int idx);

    // Position searches over the spiral table.
    static int FindNearestSectorPosition(int& x, int& y, int sector, int rings);
    static int FindNearestCatapultSectorPosition(int sector, int x, int y, int rings);
    static int GetNearestNoneBlockedPosition(int& x, int& y);
    static int GetNearestGreenBorderElement(int& x, int& y, int rings);
    static int CalculateRoughlyDistanceToEnemyPosition(int player, int ownPacked, int enemyPacked);

    // Entities.
    static uint32_t EntityUniqueId(int id);
    static int EntitySectorId(int id);
    static int EntityObjectType(int id);
    static int EntityType(int id);
    static int EntityPackedPosition(int id);
    static bool EntityIsAlive(int id);
    static bool EntityIsReady(int id);
    static bool EntityIsAliveAndHasGivenUniqueId(int id, uint32_t uniqueId);
    static bool EntityIsAliveAndOfGivenWarriorType(int id, int warriorType);
    static uint32_t EntityFlags(int id);
    static int EntityOwnerId(int id);
    static void EntitySetFlagBits(int id, uint32_t bits);
    static void EntityClearFlagBits(int id, uint32_t bits);
    static int EntityWarriorType(int id);
    static void EntityGetEntityTypeAndPosition(int id, int& kind, int& type, int& packed);
    static void EntityGetWarriorTypeAndPosition(int id, int& warriorType, int& x, int& y);
    static void EntityGetWarriorTypeAndSectorId(int id, int& warriorType, int& sector);
    static CAIEntityInfo* EntityGetEntityInfo(int id, bool create);
    static CAIEntityInfoTower* EntityGetEntityInfoTower(int id);

    // Orders to units: 1 when the event was posted.
    static int MovingEntitySendMoveCommand(int id, int x, int y, bool direct);
    static int VehicleSendQueuedVanishCommand(int id);
    static int EntitySendCastSpellCommand(int priestId, int spell, int targetPacked);
    static bool MovingEntityIsWaiting(int id);
    static int MovingEntityWalkingState(int id);

    // Buildings.
    static int BuildingGetFirstBuildingId(int player, int type);
    static int BuildingGetNextBuildingOfSameType(int id);
    static bool BuildingIsReadyAndInSector(int id, int sector);
    static int BuildingGetEnsignSectorId(int id);
    static int BuildingHasInhabitant(int id);
    static int BuildingPackedEnsignPosition(int id);
    static int BuildingEnsignWorldIdx(int id);
    static int BuildingGetNumberOfBuildings(int player, int type, int mode);
    static int BuildingGetNumberOfAllyBuildings(int player, int type, int mode);
    static int BuildingGetNumberOfEnemyBuildings(int player, int type, int mode);
    static int BuildingSearchNearestBuildingInSector(int player, int type, int x, int y, int sector,
                                                     SAIBuildingSearchResult& result);

    // Vehicles, units and players.
    static int VehicleGetNumberOfVehicles(int player, int type, int countKind);
    static int VehicleGetNumberOfAllyVehicles(int player, int type, int countKind);
    static int VehicleGetNumberOfEnemyVehicles(int player, int type, int countKind);
    static int VehicleGetFirstReadyAndCheckedOutVehicleId(int player, int type);
    static int VehicleGetNextReadyAndCheckedOutVehicleId(int id);
    static int HomlingGetNumberOfHomlings(int player, int type);
    // Of those, the ones in the manager's list of selectable units (not
    // inside a building).
    static int HomlingGetNumberOfListedHomlings(int player, int type);
    static int HomlingGetFirstReadyAndCheckedOutHomlingId(int player, int type);
    static int HomlingGetNextReadyAndCheckedOutHomlingId(int id);
    // The raw per-type list: its head and the next unit after id (0 ends).
    static int HomlingGetFirstHomlingId(int player, int type);
    static int HomlingGetNextHomlingId(int id);
    static int PlayerRace(int player);
    // The highest player number of the alliance table.
    static int PlayerHighestPlayerId();
    // The player's stock of a good in the statistics.
    static int PlayerGoodAmount(int player, int good);

    // Eco-sectors (slots of the eco-sector manager).
    static bool EcoSectorCheckId(int id);
    static bool EcoSectorCheckId(int id, uint32_t uniqueId);
    static uint32_t EcoSectorGetUniqueId(int id);
    static int EcoSectorOwnerId(int id);
    static int EcoSectorNumberOfPossibleCarriers(int id);
    static int EcoSectorGetPosition(int id, int& x, int& y);
    static int EcoSectorGetSectorId(int id);
    static int EcoSectorGetNextEcoSectorInSector(int sector, int previous);

    // Production orders (command 5047 for the player).
    static void EventSendHomlingProductionMsg(int player, int buildingId, int type, int count);
    static void EventSendDarkTribeProductionMsg(int player, int buildingId, int type, int count);

    // Mana.
    static void MagicDecreaseMana(int player, int amount);
    static void MagicIncreaseMana(int player, int amount);
    static int MagicCurrentManaAmount(int player);

    // The 5 x 5 squares of 16 x 16 around (x, y).
    static void EvaluateOwnerMap(int player, int x, int y, SAIEvalOwnerResults& result);
    static void EvaluateInfluenceMap(int player, int x, int y, SAIEvalInfluResults& result);

    static int32_t m_iWorldWidthHeigth;
    static uint32_t* m_pRandom;
    static uint32_t m_uTickCounter;
};

// The ensigns of one player's buildings of one type, in list order.
class CAIBuildingEnsignPositionIterator {
public:
    CAIBuildingEnsignPositionIterator(int player, int type);
    int NextXY(int& x, int& y);
    int NextWorldIdx(int& idx);

private:
    int32_t m_iCurrent;
};

// The units of one type of the enemies of a player's team that stand
// outside buildings on one land sector: enemies in team-list order, each
// one's units along its type list.
class CAIEnemyHomlingInSectorIterator {
public:
    CAIEnemyHomlingInSectorIterator(int player, int type, int sector);
    int NextEnemyHomling(int& id);

private:
    int32_t m_iTeam;
    int32_t m_iType;
    int32_t m_iSector;
    int32_t m_iEnemy = 0;
    int32_t m_iEnemies = 0;
    int32_t m_iCurrent = 0;
    bool m_bInList = false;
};
