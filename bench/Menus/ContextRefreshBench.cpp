// Every context menu's refresh (mode 1 of its procedure, the menu open over
// a running game on the game's menu movie) against the same calls on
// characters found in advance. This program links the runtime facade's two
// lookups wrapped: the baseline first records, in order, what one refresh's
// lookups find, then answers each lookup of the next refreshes from that
// record, so it pays everything the refresh does but the finding. A last
// recorded refresh must find what the record holds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameMenusBench.h"
#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/VazeziRU.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "swf/character.h"

// The facade's lookups as linked in (--wrap): the real ones and the wrappers.
swfrt::character* RealFindFrom(VazeziRU*, const char*, swfrt::character*) __asm__(
    "__real__ZN8VazeziRU4FindEPKcPN5swfrt9characterE");
swfrt::character* RealFind(VazeziRU*, const char*) __asm__("__real__ZN8VazeziRU4FindEPKc");
swfrt::character* WrapFindFrom(VazeziRU*, const char*, swfrt::character*) __asm__(
    "__wrap__ZN8VazeziRU4FindEPKcPN5swfrt9characterE");
swfrt::character* WrapFind(VazeziRU*, const char*) __asm__("__wrap__ZN8VazeziRU4FindEPKc");

namespace {

// kFind hands every lookup to the real function, kRecord does the same and also appends each
// result to s_vFound, and kReplay answers from s_vFound without calling the real function at all.
enum class ELookups { kFind, kRecord, kReplay };
ELookups s_eLookups = ELookups::kFind;
// Results in call order, null ones included. The path is not kept, so position is the only thing
// that ties a replayed answer to its lookup; a refresh that looked things up in another order
// would get the wrong characters.
std::vector<swfrt::character*> s_vFound;
// Index of the next answer to replay; it has to go back to 0 before each replayed refresh.
size_t s_uNext = 0;
// Set once a replayed refresh makes more or fewer lookups than were recorded, and kept set until
// the next baseline run starts its loop.
bool s_bOutOfStep = false;

swfrt::character* Looked(swfrt::character* found)
{
    s_vFound.push_back(found);
    return found;
}

swfrt::character* Replayed()
{
    // An extra lookup leaves s_uNext at the record's size, so the count check after the refresh
    // would see nothing wrong; the flag is what reports it.
    if (s_uNext >= s_vFound.size()) {
        s_bOutOfStep = true;
        return nullptr;
    }
    return s_vFound[s_uNext++];
}

} // namespace

// The linker's --wrap option routes calls of the facade's lookup here. The mode test is paid in
// the plain benchmark too, so it does not tilt the comparison.
swfrt::character* WrapFindFrom(VazeziRU* self, const char* path, swfrt::character* from)
{
    if (s_eLookups == ELookups::kReplay)
        return Replayed();
    swfrt::character* found = RealFindFrom(self, path, from);
    return s_eLookups == ELookups::kRecord ? Looked(found) : found;
}

swfrt::character* WrapFind(VazeziRU* self, const char* path)
{
    if (s_eLookups == ELookups::kReplay)
        return Replayed();
    swfrt::character* found = RealFind(self, path);
    return s_eLookups == ELookups::kRecord ? Looked(found) : found;
}

namespace {

using menubench::SGameMenus;

// A record of each kind, filled as a busy building, group or vehicle has it.
struct SMenu {
    const char* name;
    CInfoExchange* record;
    int dialog;
    void (*fill)();
};

// Sets the fields the building records share through their common base. Race 1 is also the race
// SGameMenus gives the local player.
void Building(CBuildingInfo& b, int type)
{
    b.m_uBuildingType = static_cast<uint8_t>(type);
    b.m_uRace = 1;
    b.m_uSwitchedOn = 1;
}

// Registered benchmarks keep pointers to these entries, so the table needs static storage, and it
// must stand above s_bRegistered because initialisation within a file runs from top to bottom.
const SMenu kMenus[] = {
    {"Building", &g_cBuildingInfo, 0, [] { Building(g_cBuildingInfo, 3); }},
    {"BuildingSite", &g_cBuildingSiteInfo, 1,
     [] {
         Building(g_cBuildingSiteInfo, 12);
         // Three different cost lines: 3 of 5 delivered, 4 of 4 delivered, and one whose delivered
         // entry is not filled here.
         g_cBuildingSiteInfo.m_aCosts[0] = {7, 5};
         g_cBuildingSiteInfo.m_aDelivered[0] = {7, 3};
         g_cBuildingSiteInfo.m_aCosts[1] = {8, 4};
         g_cBuildingSiteInfo.m_aDelivered[1] = {8, 4};
         g_cBuildingSiteInfo.m_aCosts[2] = {13, 2};
     }},
    {"ResourceCollector", &g_cResourceCollectorInfo, 2,
     [] {
         Building(g_cResourceCollectorInfo, 2);
         g_cResourceCollectorInfo.m_uGood = 22;
         g_cResourceCollectorInfo.m_uAmount = 6;
     }},
    {"ResourceUpgrade", &g_cResourceUpgradeInfo, 3,
     [] {
         Building(g_cResourceUpgradeInfo, 22);
         g_cResourceUpgradeInfo.m_aInputs[0] = {13, 2};
         // The cast stores 255; a bare -1 in braces would be rejected as narrowing.
         g_cResourceUpgradeInfo.m_aInputs[1] = {14, static_cast<uint8_t>(-1)};
         for (int i = 0; i < 4; ++i)
             g_cResourceUpgradeInfo.m_aOutputs[i] = {static_cast<uint8_t>(2 + i), static_cast<uint8_t>(i)};
     }},
    {"MilitaryBuilding", &g_cMilitaryBuildingInfo, 4,
     [] {
         Building(g_cMilitaryBuildingInfo, 16);
         // Gives 32, 32, 32, 0, 0 for the ranged places and 29, 29, 255, 0, 0 for the melee ones,
         // so one refresh meets several kinds of entry.
         for (int i = 0; i < 5; ++i) {
             g_cMilitaryBuildingInfo.m_aRanged[i] = {static_cast<uint8_t>(i < 3 ? 32 : 0), 100};
             g_cMilitaryBuildingInfo.m_aMelee[i] = {static_cast<uint8_t>(i < 2 ? 29 : i == 2 ? 0xFF : 0), 100};
         }
     }},
    {"Port", &g_cPortInfo, 5,
     [] {
         Building(g_cPortInfo, 32);
         g_cPortInfo.m_uWorkerPresent = 1;
     }},
    {"Storage", &g_cStorageInfo, 6, [] { Building(g_cStorageInfo, 30); }},
    {"Barracks", &g_cBarracksInfo, 7,
     [] {
         Building(g_cBarracksInfo, 24);
         // Yields {1, 0}, {2, 2}, {3, 4}, {4, 6} and {5, 8}, so the first pile has a zero second
         // value.
         for (int i = 0; i < 5; ++i)
             g_cBarracksInfo.m_aPiles[i] = {static_cast<uint8_t>(1 + i), static_cast<uint8_t>(2 * i)};
     }},
    {"SmallTemple", &g_cSmallTempleInfo, 8, [] { Building(g_cSmallTempleInfo, 27); }},
    {"VehicleProduction", &g_cVehicleProductionInfo, 9,
     [] {
         Building(g_cVehicleProductionInfo, 23);
         g_cVehicleProductionInfo.m_aPiles[0] = {7, 4};
         g_cVehicleProductionInfo.m_aPiles[1] = {13, 1};
         g_cVehicleProductionInfo.m_iProgress = 1;
     }},
    {"Residence", &g_cResidenceInfo, 10,
     [] {
         Building(g_cResidenceInfo, 40);
         g_cResidenceInfo.m_iRemaining = 3;
     }},
    {"Soldier", &g_cSoldierInfo, 18,
     [] {
         // The same five slots and mana as SHudGame uses for its soldier menu, which keeps the two
         // benchmarks comparable.
         g_cSoldierInfo.m_aSlots[0] = {40, 0, 6};
         g_cSoldierInfo.m_aSlots[1] = {50, 0, 1};
         g_cSoldierInfo.m_aSlots[4] = {90, 10, 3};
         g_cSoldierInfo.m_aSlots[9] = {60, 0, 1};
         g_cSoldierInfo.m_aSlots[10] = {80, 20, 2};
         g_cSoldierInfo.m_iMana = 12;
     }},
    {"Specialists", &g_cSpecialistsInfo, 19,
     [] {
         g_cSpecialistsInfo.m_aSlots[1] = {60, 10, 2};
         g_cSpecialistsInfo.m_bOwnLand = 1;
     }},
    {"Vehicles", &g_cVehicleInfo, 20,
     [] {
         g_cVehicleInfo.m_iWarMachineType = 4;
         g_cVehicleInfo.m_iWarMachines = 2;
         g_cVehicleInfo.m_iWarShipType = 1;
         g_cVehicleInfo.m_iWarShips = 1;
         g_cVehicleInfo.m_iFerryType = 2;
         g_cVehicleInfo.m_bOtherRaceWarMachine = 1;
     }},
    {"CartLoad", &g_cVehicleLoadInfo, 21,
     [] {
         for (int i = 0; i < 4; ++i)
             g_cVehicleLoadInfo.m_aEntries[i] = {7 + i, 3 + i, 8};
         g_cVehicleLoadInfo.m_bFoundationCart = 1;
         g_cVehicleLoadInfo.m_bSettlePossible = 1;
         g_cVehicleLoadInfo.m_iPioneersLoaded = 2;
         g_cVehicleLoadInfo.m_iPioneersNeeded = 3;
         g_cVehicleLoadInfo.m_iCarriersLoaded = 4;
         g_cVehicleLoadInfo.m_iCarriersNeeded = 6;
     }},
    {"FerryLoad", &g_cFerryLoadInfo, 23,
     [] {
         g_cFerryLoadInfo.m_iSwordsmen = 4;
         g_cFerryLoadInfo.m_iPioneers = 2;
         g_cFerryLoadInfo.m_iCarts = 1;
         g_cFerryLoadInfo.m_iPlacesUsed = 7;
     }},
    {"Magic", &g_cMagicSpellSideBarInfo, 26,
     [] {
         for (int i = 0; i < CMagicSpellSideBarInfo::kSlots; ++i)
             g_cMagicSpellSideBarInfo.m_aSlots[i] = {i, 1, 100, 20 + 40 * i};
     }},
};

// The menu opened by its record's 602 over the HUD of a running game.
struct SOpenMenu {
    // When the setup fails, procedure stays null; callers check both m.ok and procedure before
    // they call Refresh().
    explicit SOpenMenu(const SMenu& menu)
    {
        if (!m.ok)
            return;
        // The records are globals that outlive a benchmark, and fill sets only some fields, so the
        // clearing comes first.
        menu.record->Clear();
        menu.fill();
        // Written after Clear and fill so that neither can overwrite the kind that goes with this
        // menu.
        menu.record->m_iInfoKind = menu.dialog;
        CEvn_Event open(EventType::kOpenContextMenu, 0, static_cast<uint32_t>(InfoRecords::HandleOf(menu.record)));
        m.gui.OnEvent(open);
        m.Frame();
        hud = GUI_Hud::GetInstance();
        procedure = hud->GetContextProc();
    }
    bool Refresh() { return (hud->*procedure)(1, 0, 0); }

    SGameMenus m;
    GUI_Hud* hud = nullptr;
    GUI_Hud::ContextProc procedure = nullptr;
};

// Opening the menu stays outside the timed loop. The lookups are real here because s_eLookups is
// kFind whenever no baseline is running.
void Refresh(benchmark::State& state, const SMenu* menu)
{
    SOpenMenu o(*menu);
    if (!o.m.ok || !o.procedure) {
        state.SkipWithError("no GL context, movie or menu");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(o.Refresh());
}

void RefreshFoundInAdvance(benchmark::State& state, const SMenu* menu)
{
    SOpenMenu o(*menu);
    if (!o.m.ok || !o.procedure) {
        state.SkipWithError("no GL context, movie or menu");
        return;
    }
    // One refresh goes unrecorded, so that the record is not taken from the first explicit refresh
    // after opening.
    o.Refresh();
    s_vFound.clear();
    s_eLookups = ELookups::kRecord;
    o.Refresh();
    // A copy, because s_vFound is emptied and filled again after the loop and the two are then
    // compared.
    const std::vector<swfrt::character*> found = s_vFound;
    s_eLookups = ELookups::kReplay;
    s_bOutOfStep = false;
    for (auto _ : state) {
        // Without this rewind the second iteration would run off the end of the record and get
        // null characters.
        s_uNext = 0;
        benchmark::DoNotOptimize(o.Refresh());
        // Catches a refresh that stops short: with 30 answers recorded and 28 used, s_uNext is 28
        // and the flag is set.
        s_bOutOfStep |= s_uNext != found.size();
    }
    // The loop never did a real lookup, so a fresh record shows whether the same characters would
    // still be found.
    s_vFound.clear();
    s_eLookups = ELookups::kRecord;
    o.Refresh();
    // The mode is shared by every benchmark in the program; left at kRecord, later ones would go
    // on growing s_vFound inside their timed loops.
    s_eLookups = ELookups::kFind;
    state.counters["lookups"] = static_cast<double>(found.size());
    if (s_bOutOfStep || s_vFound != found)
        state.SkipWithError("the refreshes did not make the same lookups");
}

// The bool exists only so that its initialiser registers the benchmarks before main runs.
const bool s_bRegistered = [] {
    // Iterates by reference since &menu is handed on; the address of a loop copy would dangle by
    // the time the benchmark runs. The first entry gives BuildingRefresh and
    // BuildingRefreshFoundInAdvance.
    for (const SMenu& menu : kMenus) {
        for (auto [suffix, run] : {std::pair{"", &Refresh}, std::pair{"FoundInAdvance", &RefreshFoundInAdvance}})
            benchmark::RegisterBenchmark((std::string(menu.name) + "Refresh" + suffix).c_str(), run, &menu)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->DisplayAggregatesOnly(true);
    }
    return true;
}();

} // namespace
