#include "game/LaterFilledEntries.h"

#include <cstring>
#include <vector>

namespace {

// One line per entry: delete the lines of an issue when it installs them.
const std::vector<SLaterFilledEntry> kLaterFilled = {
    {"GameRunHooks.ReInitInternationalTrader", 42},
    {"GameStateHooks.EnableAllGUIControls", 42},
    {"GameStateHooks.TutorialInit", 42},
    {"GameStateHooks.TutorialKill", 42},
    {"GameStateHooks.RevealMap", 51},
    {"GameStateHooks.InitEndStatistic", 42},
    {"GameStateHooks.GetGameEndTime", 42},
    {"GameStateHooks.FreeInternationalTrader", 42},
    {"SaveGameChunks.137", 42},
    {"SaveGameChunks.167", 42},
    {"WorldServices.MannedMilitaryBuilding", 40},
    {"VehicleServices.BuildingShipPosition", 42},
    {"VehicleServices.BuildingShipApproach", 42},
    {"VehicleServices.ComeToBuildUpCart", 41},
    {"VehicleServices.Trading.VehicleArrived", 42},
    {"VehicleServices.Trading.VehicleArrivedAtTarget", 42},
    {"VehicleServices.Trading.VehicleArriveCancel", 42},
    {"VehicleServices.Trading.RegisterIncomingTrader", 42},
    {"VehicleServices.Trading.UnregisterIncomingTrader", 42},
    {"ScannerServices.BuildingDoorPosition", 40},
    {"ScannerServices.TowerSoldiers", 40},
    {"ScannerServices.TowerOccupied", 40},
    {"LogicInterfaces.g_pDarkTribe", 42},
    {"LogicInterfaces.g_pTutorial", 42},
    {"GuiServices.MilitaryPlaces", 40},
    {"GuiServices.BarracksSlots", 40},
    {"AIKinds.CreateNormalSectorAI", 50},
    {"AIKinds.CreateDarkTribeSectorAI", 50},
    {"AIKinds.TaskForceClass3", 50},
    {"AIKinds.TaskForceClass4", 50},
    {"AIKinds.TaskForceClass5", 50},
    {"AIKinds.TaskForceClass6", 50},
    {"AIKinds.TaskForceClass7", 50},
};

} // namespace

const SLaterFilledEntry* LaterFilledEntries(size_t& count)
{
    count = kLaterFilled.size();
    return kLaterFilled.data();
}

int LaterFilledIssue(const char* entry)
{
    for (const SLaterFilledEntry& e : kLaterFilled)
        if (std::strcmp(e.entry, entry) == 0)
            return e.issue;
    return 0;
}
