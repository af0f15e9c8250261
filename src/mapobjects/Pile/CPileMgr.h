#pragma once
// Creates and deletes every pile, owns the block pool they live in and makes
// pile roles by kind. It keeps no list of its own: piles are found through
// the entity table (kind 16), the world's pile layer and the sectors' offer
// lists. It also finds the nearest pile that can give a good, drops goods on
// the ground near a place, converts goods between races, reads the piles of
// a map (chunk 9) and loads and saves all piles of a game (chunk 163).
//
// Chunk 163: version 1 (u32), the number of piles (u32), then every pile in
// ascending id order as a class-registry object.
#include <cstddef>
#include <cstdint>

#include "baselib/IJ6Chunk.h"
#include "baselib/MemoryAllocator.h"
#include "logic/IPileMgr.h"

namespace J6 {
class CMapFile;
}
class CPile;
class IPileRole;

class CPileMgr : public MemoryAllocator, public IJ6ChunkObject, public IPileMgr {
public:
    static constexpr unsigned int kBlockSize = 256;
    static constexpr unsigned int kBlocksPerRefill = 32;
    static constexpr int kMaxPiles = 20000;
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kRoleKinds = 6;
    static constexpr int kRoleLoose = 3;
    static constexpr int kRoleStorage = 2;
    // Map chunk 9: 8-byte records; this kind byte makes a loose pile.
    static constexpr size_t kMapRecordSize = 8;
    static constexpr uint8_t kMapKindLoose = 0xFE;
    // Goods dropped on the ground: the spiral steps searched, and how far
    // behind the search front a new loose pile is made.
    static constexpr int kDropSteps = 10000;
    static constexpr int kDropLag = 50;
    // Element flags that keep a new loose pile off an element.
    static constexpr uint8_t kDropBlockingFlags = 0x39;

    // What the table holds per role kind: a maker and the persistent class
    // id of the kind's stored form. Tests put a role of their own here.
    struct SRoleKind {
        IPileRole* (*m_pCreate)() = nullptr;
        const uint32_t* m_pClassID = nullptr;
    };

    CPileMgr();

    // The new pile's id; 0 when 20000 piles exist or the entity table is
    // full (nothing is made then). A loose pile made empty is deleted at once
    // and its id returned all the same.
    int AddPile(int x, int y, int good, int amount, int roleKind, int gfxVariant = 0, int patchMode = 0,
                int patchX = 0, int patchY = 0) override;
    int ChangeGoodTypeUnforseen(int pile, int good) override;
    // Counts down and has the map object manager kill the pile; 0 and ids of
    // other entities are ignored.
    void DeletePile(int id);
    void DeletePileUnforeseen(int id) { DeletePile(id); }
    // Called by every pile's Delete.
    void CheckOutPile(int) {}
    int DbgCheckPiles(int) const { return 0; }

    // A new role of kinds 0 to 5; null with a debug report for a kind
    // outside the table or without a class.
    static IPileRole* CreatePileRole(int kind);
    // The next stored role, which must be of the kind's class; raises
    // CJ6InvalidMapException for a kind outside 0 to 5, an empty kind or a
    // role of another class.
    static IPileRole* LoadPileRole(IJ6Chunk& chunk, int kind);
    // Replaces a kind's entry; the old entry (empty for a kind outside 0..5).
    static SRoleKind SetRoleKind(int kind, SRoleKind entry);

    // The pile of the offer list starting at first that holds free goods
    // and lies nearest to (x, y) after its role's distance correction; the
    // earlier one of equal distances; 0 for none.
    int GetNearestPile(int first, int x, int y) const override;
    // Drops n goods near (x, y) onto matching loose piles and at most one
    // new loose pile; the goods placed (those that find no room are lost).
    int SearchSpaceForGoods(int x, int y, int good, int n) override;
    // The race's own good for a foreign good, else the good.
    static int ConvertGoodType(int good, int race);
    // The nearest pile of the good offered in the player's sector at (x, y),
    // 0 for none.
    int GetNearestPileIDOfferGood(int player, int x, int y, int good) const override;

    // The logic's calls on one pile (ids of other entities do nothing).
    bool AttachAndIncAmountLeaving(int pile, int entity, int n, int target) override;
    bool AttachAndIncAmountComing(int pile, int entity) override;
    void DetachEntity(int pile, int entity) override;
    int CalcUrgent(int pile) const override;
    void Occupied(int pile, int sector) override;
    void SetFree(int pile, int sector) override;
    void NotifyChangeEcoSector(int pile, int oldSector, int newSector) override;

    // Map chunk 9 of the open map: records that do not fit (off the map, a
    // good outside 1 to 37, an amount above 8, an element that holds a pile
    // already) are skipped. Raises CJ6InvalidMapException when the chunk is
    // shorter than its record count says.
    void LoadPileData(J6::CMapFile& file, int chunk);
    // The records themselves; the number of records that made a pile.
    int LoadPileRecords(const uint8_t* records, size_t count);

    // Chunk 163; a failed load takes back the piles it made. Load raises
    // CJ6InvalidMapException on another version, more than 20000 live
    // piles, a pile object that cannot be read, a pile that reserves more
    // goods than it holds or broken offer links, and CPersistence errors for
    // stored classes it does not know.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    // At the end of a game.
    void Clear() override { m_iNumPiles = 0; }

    int NumPiles() const { return m_iNumPiles; }
    // The pile of an id, or null for other entities.
    static CPile* PileAt(int id);

    int32_t m_iNumPiles = 0;

private:
    static SRoleKind s_aRoleKinds[kRoleKinds];
};

extern CPileMgr g_cPileMgr;
