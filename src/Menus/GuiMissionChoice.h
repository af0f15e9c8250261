#pragma once
// The choice of a mission in the campaign lists: the movie's argument read
// as a mission index and accepted only inside its list and the campaign's
// progress, so that no locked mission reaches a briefing or a start.
#include <cstdint>

// The decimal index the text holds; -1 for anything else (empty, signs
// only, trailing characters, outside int).
int ParseMenuIndex(const char* text);
// Whether mission index n of campaign race 1 to 4 may be played now.
bool IsMissionUnlocked(int race, int mission);
// Fills the briefing record with the race, the mission and its game type
// (a tutorial for the first Roman missions) and asks the front end for the
// briefing (event 118). False, with nothing changed or sent, for a mission
// outside the list or the progress.
bool ChooseMission(int race, const char* args);
