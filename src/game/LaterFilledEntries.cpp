#include "game/LaterFilledEntries.h"

#include <cstring>
#include <vector>

namespace {

// One line per entry: delete the lines of an issue when it installs them.
const std::vector<SLaterFilledEntry> kLaterFilled = {
    {"GameStateHooks.EnableAllGUIControls", 42},
    {"GameStateHooks.TutorialInit", 42},
    {"GameStateHooks.TutorialKill", 42},
    {"GameStateHooks.RevealMap", 51},
    {"GameStateHooks.InitEndStatistic", 42},
    {"GameStateHooks.GetGameEndTime", 42},
    {"SaveGameChunks.137", 42},
    {"LogicInterfaces.g_pTutorial", 42},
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
