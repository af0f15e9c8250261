#pragma once
// The owners of a saved game's chunks above the shell. CGameRun writes and
// reads a save in its fixed chunk orders and asks, for each chunk, the
// participant registered under that chunk number; each subsystem registers
// its chunks in its install function.
//
// A chunk whose owner is not in the program has no participant: it is
// neither written nor read, and whether it is required is never asked (a
// save file of such a program simply does not hold it). For the chunks a
// participant reads, the required/optional rule of the load order holds:
// a required chunk missing from the file fails the load.
#include <cstdint>
#include <map>

#include "baselib/J6MapFile.h"

class IJ6ChunkObject;

struct SSaveGameParticipant {
    // The object saved as the chunk (sub-id 0) and loaded from it; null
    // while its owner has none, which fails a save.
    IJ6ChunkObject* (*Object)() = nullptr;
    // Instead of Object, for an owner of several chunks (the world layers,
    // registered under their first number): writes them all, or reads them
    // for a game of that map side. Both raise CJ6InvalidMapException.
    void (*Save)(J6::CMapFile& file) = nullptr;
    void (*Load)(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS status, unsigned int mapSide) = nullptr;
    // The owner's logic state for the game's state hash; none: the bytes
    // Object saves.
    uint64_t (*StateHash)() = nullptr;

    bool Present() const { return Object || (Save && Load); }
};

// Participants by chunk number; operator[] gives an empty one to fill.
using SaveGameParticipantTable = std::map<uint16_t, SSaveGameParticipant>;

// The one table of the process.
SaveGameParticipantTable& SaveGameParticipants();
// The participant of a chunk, or null when none is registered.
const SSaveGameParticipant* FindSaveGameParticipant(uint16_t chunk);
