#pragma once
// The entries of WorldServices() by name, with whether each is filled.
#include "main/InstalledEntries.h"

void ListWorldServices(InstalledEntryList& out);
