#pragma once
// A released button reported to the tutorial: the event's path, filled
// when still empty with the dotted instance path of its clip (cut to the
// path buffer), becomes GUI event 607 with the control id of that path.
#include "Menus/VazeziRU.h"

// The non-empty instance names from the root down to the character.
void FillDottedPath(VazeziRU::Event& event);
// Only in a tutorial game.
void ReportTutorialRelease(VazeziRU::Event& event);
