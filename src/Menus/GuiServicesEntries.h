#pragma once
// The entries of GuiServices() by name, with whether each is filled.
#include "main/InstalledEntries.h"

void ListGuiServices(InstalledEntryList& out);
