#pragma once
// One goods slot of a context menu's info box: hidden for no good, else its
// good's picture and amount text, the text optionally coloured.
#include "Menus/VazeziRU.h"

// False when the movie lacks the slot (the caller's visit ends there).
bool FillGoodsSlot(VazeziRU* movie, swfrt::character* box, const char* name, int good, const char* amount,
                   int colour = 0);
