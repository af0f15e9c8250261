#pragma once
// The cooperative task runner of one eco-sector's economy AI: one list of
// tasks and events, each run reading the eco-sector's AI events first and
// then, when none mattered, letting one entry (or a short chain of
// entries) take its step in round-robin order. Entries find each other by
// key or kind and report solved problems through the schedule.
#include <memory>

#include "ai/DynList.h"
#include "ai/ScheduleTypes.h"
#include "mapobjects/BuildingTypes.h"

class CDebitLevelManager;
class CEcoSectorAI;
class CExpandationEvent;
class CProductionDataTab;
class CProductivityControll;
class CReserveDatabase;
class CResourceManagerTask;
class IAIEcoManager;
class IScheduleEntry;
struct CAIEvent;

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
    int IsAnyExpandation() const;

    // The problem status of the entry of kinds 2 to 8 under the key; 1,
    // or 0 for another kind or no such key.
    int MarkSolvedProblem(int key, bool solved);
    // Every productivity control of the old id takes the new id and level.
    void ChangeBuildingLevel(int oldId, int newId, T_BUILD_LEVEL level);
    // Production orders to the first active weaponsmith: swords (low 16
    // bits of a), bows (high half of a), race weapons (low 16 bits of b),
    // armour (high half of b) wanted; 0.
    int ProduceWeapons(int a, int b);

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
