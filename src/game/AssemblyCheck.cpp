/*
 * Compares what is installed in the game's tables with what ought to be. ListAssemblyEntries
 * collects the entries as they stand at the call; CheckAssembly then judges the empty ones by two
 * other lists, the entries that belong to optional parts and the lines for entries filled later,
 * and returns one text per mismatch. TraceAssemblyAtGameStart prints the result for the installed
 * set.
 */
#include "game/AssemblyCheck.h"

#include <set>

#include "Menus/GuiServicesEntries.h"
#include "Pathing/PathingServicesEntries.h"
#include "ai/AIKindsEntries.h"
#include "ai/EcoAIFactoriesEntries.h"
#include "baselib/Trace.h"
#include "game/GameAssembly.h"
#include "game/LaterFilledEntries.h"
#include "logic/LogicInterfacesEntries.h"
#include "mapobjects/BuildingRoles/ITradeDonkey.h"
#include "mapobjects/MapObjectServicesEntries.h"
#include "world/WorldServicesEntries.h"

InstalledEntryList ListAssemblyEntries()
{
    InstalledEntryList out;
    ListShellEntries(out);
    ListWorldServices(out);
    ListPathingServices(out);
    ListMapObjectServices(out);
    ListLogicInterfaces(out);
    ListEcoAIFactories(out);
    ListAIKinds(out);
    ListGuiServices(out);
    // The trading buildings' way to a unit's donkey: the donkey role installs it.
    CInstalledEntries(out, "TradeHooks").AddPointer("TradeDonkeyOf", TradeDonkeyOf());
    return out;
}

std::vector<std::string> CheckAssembly(const SSubsystemSet& set)
{
    size_t count = 0;
    const SLaterFilledEntry* later = LaterFilledEntries(count);
    return CheckAssembly(set, std::vector<SLaterFilledEntry>(later, later + count));
}

std::vector<std::string> CheckAssembly(const SSubsystemSet& set, const std::vector<SLaterFilledEntry>& later)
{
    // Returns 0 for a name that is not listed, so a line needs an issue other than 0 to count as
    // listed.
    const auto issueOf = [&](const std::string& name) {
        for (const SLaterFilledEntry& e : later)
            if (name == e.entry)
                return e.issue;
        return 0;
    };
    const InstalledEntryList entries = ListAssemblyEntries();
    std::set<std::string> omitted;
    std::set<std::string> ofParts;
    for (const char* part : PartNames())
        for (const std::string& e : EntriesOfPart(part)) {
            // Collected whether or not the set has the part, so that the last loop can check the
            // names of all part entries.
            ofParts.insert(e);
            if (!HasPart(set, part))
                omitted.insert(e);
        }
    std::vector<std::string> faults;
    std::set<std::string> known;
    for (const SInstalledEntry& e : entries) {
        known.insert(e.name);
        const int issue = issueOf(e.name);
        if (e.filled) {
            if (issue)
                faults.push_back(e.name + " is filled but still listed as filled by issue " + std::to_string(issue));
            continue;
        }
        // Has to come before the next test, because an omitted entry is also in ofParts and would
        // be reported there. With menus left out, an empty SubsystemFactories.CreateGUIManager
        // passes here; with menus in the set it is a fault.
        if (omitted.count(e.name))
            continue;
        if (ofParts.count(e.name))
            faults.push_back(e.name + " is empty though its part is installed");
        else if (!issue)
            faults.push_back(e.name + " is empty and no later issue fills it");
    }
    for (const SLaterFilledEntry& e : later)
        if (!known.count(e.entry))
            faults.push_back(std::string(e.entry) + " is listed as filled later but is no entry");
    for (const std::string& e : ofParts)
        if (!known.count(e))
            faults.push_back(e + " is named as a part's entry but is no entry");
    return faults;
}

void TraceAssemblyAtGameStart()
{
    // Returns before the tables are listed, so nothing is checked while the trace is off.
    if (!QWSupportTraceToStderr())
        return;
    for (const SInstalledEntry& e : ListAssemblyEntries()) {
        const int issue = LaterFilledIssue(e.name.c_str());
        if (!e.filled && issue)
            CTrace::Print("Assembly: %s is empty (issue %d fills it)", e.name.c_str(), issue);
    }
    for (const std::string& fault : CheckAssembly(InstalledSubsystems()))
        CTrace::Print("Assembly: %s", fault.c_str());
}
