#pragma once
// The computer players' kinds as an assembly table ("AIKinds"): the two
// sector-AI kinds and the task-force kinds of classes 3 to 7.
#include "main/InstalledEntries.h"

void ListAIKinds(InstalledEntryList& out);
