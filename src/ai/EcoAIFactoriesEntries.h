#pragma once
// The economy AI's factory table as an assembly table ("EcoAIFactories").
#include "main/InstalledEntries.h"

void ListEcoAIFactories(InstalledEntryList& out);
