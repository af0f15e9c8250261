/*
 * Keeps the process-wide chunk table and looks up owners in it.
 */
#include "main/SaveGameParticipants.h"

SaveGameParticipantTable& SaveGameParticipants()
{
    // Built on the first call, so it exists whenever the first owner registers.
    static SaveGameParticipantTable s_table;
    return s_table;
}

const SSaveGameParticipant* FindSaveGameParticipant(uint16_t chunk)
{
    const SaveGameParticipantTable& t = SaveGameParticipants();
    const auto it = t.find(chunk);
    // An entry that operator[] created but nobody filled counts as absent.
    return it != t.end() && it->second.Present() ? &it->second : nullptr;
}
