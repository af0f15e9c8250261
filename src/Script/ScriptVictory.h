#pragma once
// The victory checks of the game script manager: players without an
// occupied military building lose (message 63), the last team standing wins
// (message 62), and the economy mode's count of seven goods.

// A player in the game (1 to 8, in the alliance table).
bool IsPlayerInGame(int player);
bool HasPlayerLost(int player);
// Sets the lost flag and sends message 63 unless the player has lost.
void SetPlayerLost(int player);
// Players in the game without an occupied military building lose.
void DefaultPlayersLostCheck();
void DefaultPlayerLostCheck(int player);
// 1 when it sent message 62; the texts name string ids of its second word.
int DefaultGameEndCheck(const char* textA, const char* textB);
void ScriptDefaultVictoryConditionCheck();
void ScriptEconomyModeVictoryConditionCheck();
// The string id of a define name of the string table; 0 for none.
int ScriptStringId(const char* name);
