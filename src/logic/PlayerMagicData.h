#pragma once
// A player's magic data: the flag word (bit 0: the cached cast counts are
// stale), mana, collected mana, a reserved word, eight spell costs and
// eight cast counters, and eight cached possible-cast counts. The mana, the
// collected mana, the reserved word, the costs and the counters are never
// held in plain form: each word is kept xor a mask of its own and unmasked
// on every read. The stored form is the 28 words as held, little-endian.
#include <cstdint>

class CPlayerMagicData {
public:
    static constexpr int kSpells = 8;
    static constexpr int kWords = 28;
    static constexpr unsigned int kBytes = kWords * 4;
    static constexpr uint32_t kFlagStale = 1;

    CPlayerMagicData() { Clear(); }

    // Flag word stale, every masked word the masked form of 0, no cached counts.
    void Clear();

    int Mana() const { return Unmask(m_uMana, kMana); }
    void SetMana(int v) { m_uMana = Masked(v, kMana); }
    int CollectedMana() const { return Unmask(m_uCollectedMana, kCollected); }
    void SetCollectedMana(int v) { m_uCollectedMana = Masked(v, kCollected); }
    // Slots outside 0 to 7 read 0 and change nothing.
    int SpellCost(int slot) const;
    void SetSpellCost(int slot, int v);
    int CastCount(int slot) const;
    void SetCastCount(int slot, int v);

    // The stored form.
    void ToBytes(uint8_t (&out)[kBytes]) const;
    void FromBytes(const uint8_t (&in)[kBytes]);

    uint32_t m_uFlags = kFlagStale;
    uint32_t m_uMana = 0;
    uint32_t m_uCollectedMana = 0;
    uint32_t m_uReserved = 0;
    uint32_t m_auCosts[kSpells] = {};
    uint32_t m_auCasts[kSpells] = {};
    int32_t m_aiPossibleCasts[kSpells] = {};

private:
    // The masked words in stored order: mana, collected, reserved, costs, counters.
    enum : int { kMana = 0, kCollected = 1, kReserved = 2, kCosts = 3, kCasts = kCosts + kSpells };
    static uint32_t Mask(int word);
    static uint32_t Masked(int v, int word) { return static_cast<uint32_t>(v) ^ Mask(word); }
    static int Unmask(uint32_t v, int word) { return static_cast<int>(v ^ Mask(word)); }
};
