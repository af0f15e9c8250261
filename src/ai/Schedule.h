#pragma once
// The cooperative task runner of one eco-sector's economy AI: one list of
// tasks and events, each run reading the eco-sector's AI events first and
// then, when none mattered, letting one entry (or a short chain of
// entries) take its step in round-robin order. Entries find each other by
// key or kind and report solved problems through the schedule.
#include <memory>
#include <vector>

#include "ai/DynList.h"
#include "ai/ScheduleTypes.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

class CDebitLevelManager;
class CEcoSectorAI;
class CExpandationEvent;
class CInvokeEvent;
class CSolutionTree;
class CProductionDataTab;
class CProductionMakroData;
class CProductivityControll;
class CReserveDatabase;
class CResourceManagerTask;
class IAIEcoManager;
class IJ6Chunk;
class IScheduleEntry;
struct CAIEvent;
struct SBUILDINFODATA;
struct SMakroEntry;
struct SReservedPlace;

class CSchedule {
public:
    // The longest chain of entries one run lets act.
    static constexpr int kMaxChain = 21;

    // Builds the standing entries and the debit levels.
    CSchedule(CEcoSectorAI* frame, int player, int race);
    ~CSchedule();
    CSchedule(const CSchedule&) = delete;
    CSchedule& operator=(const CSchedule&) = delete;

    void InitSchedule();
    void InitLevelManager();
    // Adopts the buildings that already stand in the eco-sector; 0.
    int Settings();

    // One run: 1, or 0 when it ended by destroying a removed entry.
    int trigger();
    // Drains the eco-sector's AI event queue; 1 when an event mattered.
    int ReadMessages();

    // Takes the entry into the schedule under the next key; the key.
    int NewSchedEntry(IScheduleEntry* entry);
    int NewSchedEntry(IScheduleEntry* entry, int link);

    // Lookups from the head: the first match or null. Those marked "any
    // state" find removed entries too.
    IScheduleEntry* GetSchedEntry(int key) const;                    // any state
    IScheduleEntry* GetSpecialTask(int kind) const;                  // any state
    CResourceManagerTask* GetResourceManager(int code) const;        // any state
    CProductivityControll* GetProductivityControll(SBuildId id) const;
    CExpandationEvent* GetExpandationEvent(int tag) const;           // any state
    CInvokeEvent* GetInvokeEvent(BUILDING_TYPES type) const;         // any state
    int IsAnyExpandation() const;

    // The problem status of the entry of kinds 2 to 8 under the key; 1,
    // or 0 for another kind or no such key.
    int MarkSolvedProblem(int key, bool solved);
    // Problem bookkeeping (ScheduleProblems.cpp).
    // The solution of the problem event under the key, which then waits;
    // the event keeps the tree. Null for another kind.
    CSolutionTree* GetSolution(int key);
    // The key of the main problem at the root of a chain of sub-problems;
    // 0 when the key names no entry.
    int GetMainProblemSolve(int key) const;
    // Removes the sub-problem events the key's planning made; 1.
    int TerminateSubProblems(int key);
    // 0 while a sub-problem event of the key has neither a solution nor
    // its finished mark; else 1.
    int AllSubProblemsSolved(int key) const;
    // 1 when a problem event still needs the type's build-place search.
    int InvokeNeeded(BUILDING_TYPES type) const;
    // The first sub-problem event of the key with this problem and these
    // parameters: its key when finished, else 0.
    int SearchExternSolution(int key, int problem, int p1, int p2, int p3, int p4) const;
    // Tells the expansion behind the main problem where its tower goes; 1,
    // or 0 when the key is no main problem of an expansion.
    int SetPositionOfTower(int key, int type, int x, int y);
    // Every productivity control of the old id takes the new id and level.
    void ChangeBuildingLevel(int oldId, int newId, T_BUILD_LEVEL level);

    // Counts of the schedule's buildings, its productivity controls that
    // are not removed (ScheduleCounts.cpp).
    int GetNumberOfBuildingType(BUILDING_TYPES type) const;
    int GetNumberOfBuildingTypeAtWork(BUILDING_TYPES type) const;
    int GetNumberOfBuildingTypeAtBuilding(BUILDING_TYPES type, int progress, int standing) const;
    int GetTmpMaxNumberOfBuildingType(BUILDING_TYPES type) const;
    int EnoughNumberOfBuildingType(BUILDING_TYPES type) const;
    static int SharedPileType(PILE_TYPES good);
    static int GetResourceConsumption(int code, int square, const std::vector<int>& squares);
    // The residence type to build next (ScheduleResidences.cpp).
    BUILDING_TYPES GetResidenceBuildingLevel() const;
    // Tears down one spare residence; 1 when it gave the order.
    int DestroySeveralBuildings();

    // Lists, growing as far as needed (ScheduleLists.cpp).
    // The eco-sector's buildings of the type at level 3, then the planned
    // ones at level 1; the number written.
    int GetAllBuildingOfType(BUILDING_TYPES type, std::vector<SBuildId>& out) const;
    // Appends the places of the building events; 1 when it appended any.
    int GetBuildingInPlannedStatus(std::vector<SReservedPlace>& records) const;
    void UnmarkBuildings();
    // The nearest suppliers of input which (0 the first, else the second)
    // of the building; the sum of their potential outputs. 0 and out
    // untouched without a control of the building.
    int GetNearestInputBuildings(SBuildId building, int which, std::vector<SBuildId>& out);

    // Positions, packed, 0 for none (SchedulePositions.cpp).
    int GetGoodPositionForBuilding(BUILDING_TYPES type) const;
    int GetTargetPosition(int good) const;
    int GetNextPositionInside(int sx, int sy) const;
    int IsBorderElement(int sx, int sy) const;
    // 16 squares around each building of the type, repeats kept; the
    // number of buildings.
    int CollectWorkingArea(int type, std::vector<int>& out) const;
    // Appends up to 5 squares beyond the border worth taking; the length.
    int GetNearExpandationPositionOutside(int, int, std::vector<int>& out) const;

    // Place valuations (ScheduleValuation.cpp).
    // The score of a place (packed) for a building of the type.
    int GeneralValuation(BUILDING_TYPES type, int resolution, int place, int reference, int target, bool flag,
                         int grade);
    // What building the type in the square takes from other uses.
    int AreaHasOtherResource(BUILDING_TYPES type, int sx, int sy);
    // The type's resource at a position: an element at scale 1, else a
    // square of scale elements.
    int GetSumResourceAmount(BUILDING_TYPES type, int position, int, int scale);
    // The best free place of a candidate square, scoring about 20 of its
    // places; false when none scores above 0.
    bool BestAndPossiblePlaceOf8Grid(BUILDING_TYPES type, const SBUILDINFODATA* square,
                                     const std::vector<SReservedPlace>& occupied, int& score, int& index,
                                     int reference, int target, bool flag);
    // Copies of the first count squares with the type's resource in reach;
    // the number copied.
    int PreSelect16Grid(BUILDING_TYPES type, const SBUILDINFODATA* squares, const std::vector<SReservedPlace>&,
                        std::vector<SBUILDINFODATA>& out, int count);

    // Working areas (ScheduleWorkingAreas.cpp).
    int GetContentOfWorkingArea(int id, BUILDING_TYPES type);
    int GetContentOfWorkingArea(BUILDING_TYPES type, int x, int y);
    // Moves the area to a better square nearby; 1 when ordered.
    int SetBestWorkingAreaPosition(int id, BUILDING_TYPES type, int&, int&);
    // The farms' area to richer land within 16 elements; 1 when ordered.
    int SetSpecialWorkingAreaPosition(int id, BUILDING_TYPES type, int&, int&, int);
    // 1 when a building of type other is nearer than distance, or one is
    // being planned.
    int ResourceNearAtWork(BUILDING_TYPES, BUILDING_TYPES other, int x, int y, int distance);

    // Weak links of production chains (ScheduleWeakBuildings.cpp).
    // One record per cluster of the chain's buildings: the stage that
    // holds it back, where it is wanted; 1 when any. Capacity sums what the
    // stages making the good can give. The weak marks stay set.
    int GetWeakBuilding(BUILDING_TYPES type, std::vector<SMakroEntry>& out, PILE_TYPES good, int& capacity);
    // The weakest stage of one cluster's seven.
    int GetWeakIndex(CProductionMakroData* stages, int start, PILE_TYPES good, int& capacity) const;
    int GetPotentialGoodCapacity(PILE_TYPES good);
    // Production orders to the first active weaponsmith: swords (low 16
    // bits of a), bows (high half of a), race weapons (low 16 bits of b),
    // armour (high half of b) wanted; 0.
    int ProduceWeapons(int a, int b);

    // In a saved game (EcoAIState.cpp): the run's cursors and every entry
    // in list order; loading replaces the entries.
    void SaveState(IJ6Chunk& chunk) const;
    void LoadState(IJ6Chunk& chunk);

    CDynList& Entries() { return *m_pEntries; }
    const CDynList& Entries() const { return *m_pEntries; }
    CDebitLevelManager& DebitLevels() { return *m_pDebitLevels; }
    CReserveDatabase* ReserveDatabase() const { return m_pReserveDatabase; }
    CEcoSectorAI* Frame() const { return m_pFrame; }
    IAIEcoManager* EcoManager() const;
    int Player() const { return m_iPlayer; }
    int Race() const { return m_iRace; }
    int RoundRobinIndex() const { return m_iRoundRobin; }
    int FocusKey() const { return m_iFocusKey; }
    void SetFocusKey(int key) { m_iFocusKey = key; }
    int NextKey() const { return m_iNextKey; }

private:
    // Whether building a lies in this eco-sector.
    bool BelongsHere(int building) const;
    // One event's handling; 1 when it mattered.
    int HandleEvent(const CAIEvent& event);
    void BuildingDeleted(int building);
    void SiteCreated(int building);
    void BuildingReady(int building);
    void LandGrew();
    // The entry at the round-robin index, or the focused one.
    IScheduleEntry* NextToRun();
    // The position of a listed building: a planned one's from its event.
    int PositionOfListed(const SBuildId& b) const;
    // The average of the first one or two positions of the list.
    int AverageOfFirstTwo(const std::vector<SBuildId>& list) const;

    CReserveDatabase* m_pReserveDatabase;
    std::unique_ptr<CDynList> m_pEntries;
    std::unique_ptr<CDebitLevelManager> m_pDebitLevels;
    int m_iRoundRobin = 0;
    int m_iPlayer;
    int m_iRace;
    int m_iNextKey = 1;
    int m_iFocusKey = 0;
    CEcoSectorAI* m_pFrame;
    CProductionDataTab* m_pProductionDataTab;
};
