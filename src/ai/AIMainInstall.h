#pragma once
// Puts the computer players' AI into the game: the root as g_pAIMain, its
// entries in the game run (start, run every fifth tick, end, the script
// table, activation with the difficulty level), the in-game state's
// deactivation, and save chunk 150.
void InstallPlayerAI();
