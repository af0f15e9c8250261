#pragma once
// The per-player block of a running game that belongs to no manager: the
// lost flag (held masked), the magic data, two statistic counters of the
// Zovi Vurud war, and the ids of the player's economic sectors in the order
// they were made, with one cursor. The player table keeps one per slot and
// saves them inside chunk 140; the sector list is not saved but rebuilt
// from the sectors after loading.
//
// Stored form: signature 0x76234526, the magic data as a block (u32 length
// 112, the bytes), the two counters as a block (u32 length 8, the bytes).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/PlayerMagicData.h"
#include "main/IPlayerGameData.h"

class CPlayerGameData : public IPlayerGameData {
public:
    static constexpr uint32_t kSignature = 0x76234526;
    static constexpr unsigned int kCounterBytes = 8;

    CPlayerGameData() { Clear(); }

    void Clear() override;
    // Raises CJ6InvalidMapException for another signature, a magic block
    // outside 1 to 112 bytes or a counter block outside 1 to 8; a shorter
    // block leaves the rest of its field 0.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    // The player's sector ids in ascending order.
    void PostLoadInit(int player) override;

    void AddEcoSectorId(int id);
    // Removes every entry of the id.
    void DeleteEcoSectorId(int id);
    void ResetIterator() { m_uIterator = 0; }
    // The next id and the cursor moved on; at the end 0 and back to the first.
    int GetNextEcoSectorId();
    const std::vector<uint16_t>& EcoSectorIds() const { return m_vEcoSectorIds; }

    bool IsLost() const { return (m_uLost ^ kLostMask) != 0; }
    void SetLost(bool lost) { m_uLost = static_cast<uint32_t>(lost) ^ kLostMask; }

    // One length-prefixed block: the length, then the bytes.
    static void SaveDataBlock(IJ6Chunk& chunk, const void* data, unsigned int size);
    static void LoadDataBlock(IJ6Chunk& chunk, void* data, unsigned int size);

    // The record of a player slot, null without one.
    static CPlayerGameData* Of(int player);
    // The factory the player table makes its records with.
    static IPlayerGameData* Create();

    uint32_t m_uLost = kLostMask;
    CPlayerMagicData m_cMagic;
    int32_t m_iMushroomFarmsDestroyed = 0;
    int32_t m_iServantsFreed = 0;

private:
    static constexpr uint32_t kLostMask = 0x6B2D9E47;

    std::vector<uint16_t> m_vEcoSectorIds;
    size_t m_uIterator = 0;
};
