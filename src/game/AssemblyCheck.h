#pragma once
// The check of the assembly: every entry of every table the game is
// assembled through, and which of them nothing installed.
#include <string>
#include <vector>

#include "game/LaterFilledEntries.h"
#include "main/InstalledEntries.h"

struct SSubsystemSet;

// Every entry of the shell's hooks, factories and save-chunk owners, the
// world's, the tiling's, the map objects', the menus' services and the
// logic's installed interfaces, as they stand now.
InstalledEntryList ListAssemblyEntries();

// One line per fault of the installation of the set, none when it is sound:
// an empty entry that no later issue fills and the set does not leave out on
// purpose; a later-filled line whose entry is filled (stale) or names no
// entry at all; an entry of a part of the set that the part did not fill.
// Meant for a running game: the managers fill some entries when made.
std::vector<std::string> CheckAssembly(const SSubsystemSet& set);
// The same against the later-filled lines given instead of the game's own.
std::vector<std::string> CheckAssembly(const SSubsystemSet& set, const std::vector<SLaterFilledEntry>& later);

// With the trace on (HOMLINGS_TRACE=1): one trace line per entry still
// empty at game start, with the issue that fills it, and every fault
// CheckAssembly finds.
void TraceAssemblyAtGameStart();
