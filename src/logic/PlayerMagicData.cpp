/*
 * Holds a player's mana, spell costs and cast counts masked, each under its own mask word. The
 * accessors mask and unmask; ToBytes and FromBytes copy the words as they are held, so saved data
 * can only be read with the same mask table.
 */
#include "logic/PlayerMagicData.h"

#include "Utils/ByteOrder.h"

// The index is not checked here, so a caller has to stay within 0 to 18.
uint32_t CPlayerMagicData::Mask(int word)
{
    // Nineteen fixed words; none of them 0, so that no masked value shows plain.
    static constexpr uint32_t kMasks[kCasts + kSpells] = {
        0x5A3C96E1u, 0x3D0F72B4u, 0xC4E1A937u, 0x91B7C05Du, 0x2E6A4F83u, 0xB8D31C6Fu, 0x47F2E90Au, 0xE05B3D71u,
        0x6C94A2F8u, 0x1FA8D64Bu, 0xD372B59Cu, 0x8A4E17C2u, 0x35C9F06Eu, 0xF1276BA5u, 0x7B0DE439u, 0x0E83C7D6u,
        0xA65F2B18u, 0x59E4810Fu, 0xCB16F5A3u,
    };
    return kMasks[word];
}

void CPlayerMagicData::Clear()
{
    m_uFlags = kFlagStale;
    SetMana(0);
    SetCollectedMana(0);
    // A masked 0 is stored, since a plain 0 would not read back as 0.
    m_uReserved = Masked(0, kReserved);
    for (int i = 0; i < kSpells; ++i) {
        m_auCosts[i] = Masked(0, kCosts + i);
        m_auCasts[i] = Masked(0, kCasts + i);
        m_aiPossibleCasts[i] = -1;
    }
}

int CPlayerMagicData::SpellCost(int slot) const
{
    // A slot outside the table reads as 0, the same as a spell with cost 0.
    return slot >= 0 && slot < kSpells ? Unmask(m_auCosts[slot], kCosts + slot) : 0;
}

void CPlayerMagicData::SetSpellCost(int slot, int v)
{
    if (slot >= 0 && slot < kSpells)
        m_auCosts[slot] = Masked(v, kCosts + slot);
}

int CPlayerMagicData::CastCount(int slot) const
{
    return slot >= 0 && slot < kSpells ? Unmask(m_auCasts[slot], kCasts + slot) : 0;
}

void CPlayerMagicData::SetCastCount(int slot, int v)
{
    if (slot >= 0 && slot < kSpells)
        m_auCasts[slot] = Masked(v, kCasts + slot);
}

void CPlayerMagicData::ToBytes(uint8_t (&out)[kBytes]) const
{
    uint32_t words[kWords] = {m_uFlags, m_uMana, m_uCollectedMana, m_uReserved};
    for (int i = 0; i < kSpells; ++i) {
        // After four single words come three runs of eight: the cast count of slot 2 is word 14,
        // at byte 56.
        words[4 + i] = m_auCosts[i];
        words[4 + kSpells + i] = m_auCasts[i];
        words[4 + 2 * kSpells + i] = static_cast<uint32_t>(m_aiPossibleCasts[i]);
    }
    for (int i = 0; i < kWords; ++i)
        ByteOrder::PutLE32(out + 4 * i, words[i]);
}

void CPlayerMagicData::FromBytes(const uint8_t (&in)[kBytes])
{
    auto word = [&in](int i) { return ByteOrder::GetLE32(in + 4 * i); };
    m_uFlags = word(0);
    m_uMana = word(1);
    m_uCollectedMana = word(2);
    m_uReserved = word(3);
    for (int i = 0; i < kSpells; ++i) {
        m_auCosts[i] = word(4 + i);
        m_auCasts[i] = word(4 + kSpells + i);
        // A stored 0xFFFFFFFF comes back as -1, the value Clear sets.
        m_aiPossibleCasts[i] = static_cast<int32_t>(word(4 + 2 * kSpells + i));
    }
}
