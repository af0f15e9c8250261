#pragma once
// The interfaces the subsystems above the logic install (g_pDecoObjMgr and
// the rest), by name, with whether each is installed.
#include "main/InstalledEntries.h"

void ListLogicInterfaces(InstalledEntryList& out);
