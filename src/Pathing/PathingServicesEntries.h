#pragma once
// The entries of PathingServices() by name, with whether each is filled.
#include "main/InstalledEntries.h"

void ListPathingServices(InstalledEntryList& out);
