#pragma once
// Chunk 171: the links between map objects that their own records do not
// keep, so that a loaded game goes on as the saved one: the order of every
// war-map list (target searches take the first of equal candidates, and a
// load relinks the entities in id order) and the walking groups (leader and
// members in their order; the walking records cannot name each other).
// Read after every chunk of entities; a save without it keeps the lists in
// load order and no walking groups.
//
// Body: version 1 (u32); the number of non-empty war-map lists, then per
// list its row, column and list number, its count and its entity ids front
// to back; the number of walking groups, then per group the leader's entity
// id, the member count and the members' entity ids in group order (all
// u32).
#include <cstdint>

#include "baselib/IJ6Chunk.h"

class CMapObjectLinks : public IJ6ChunkObject {
public:
    static constexpr uint32_t kVersion = 1;

    void Save(IJ6Chunk& chunk) override;
    // Raises CJ6InvalidMapException on another version, a list that does
    // not hold exactly the entities the loaded game linked there, or a
    // group of entities that walk nowhere, twice or already in a group.
    void Load(IJ6Chunk& chunk) override;
};

extern CMapObjectLinks g_cMapObjectLinks;
