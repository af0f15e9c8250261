/*
 * Keeps a player's magic data, war counters and sector ids, and stores the first two as
 * length-prefixed blocks. Sectors can be added and deleted one by one, and a single shared cursor
 * walks over them. After Load the sector list is filled again by PostLoadInit, which needs the
 * sectors to be in their manager already.
 */
#include "logic/PlayerGameData.h"

#include <algorithm>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"
#include "logic/EcoSectorMgr.h"
#include "main/PlayerManager.h"

void CPlayerGameData::Clear()
{
    SetLost(false);
    m_cMagic.Clear();
    m_iMushroomFarmsDestroyed = 0;
    m_iServantsFreed = 0;
    m_vEcoSectorIds.clear();
    m_uIterator = 0;
}

void CPlayerGameData::AddEcoSectorId(int id)
{
    m_vEcoSectorIds.push_back(static_cast<uint16_t>(id));
}

void CPlayerGameData::DeleteEcoSectorId(int id)
{
    const size_t before = m_vEcoSectorIds.size();
    // Only entries before the cursor move it back: with ids 3, 5, 7 and the cursor on 7, deleting
    // 3 takes it from 2 to 1, still on 7.
    const auto at = m_vEcoSectorIds.begin() + static_cast<std::ptrdiff_t>(std::min(m_uIterator, before));
    // The cursor keeps to the entry it stood on.
    m_uIterator -= static_cast<size_t>(std::count(m_vEcoSectorIds.begin(), at, static_cast<uint16_t>(id)));
    m_vEcoSectorIds.erase(std::remove(m_vEcoSectorIds.begin(), m_vEcoSectorIds.end(), static_cast<uint16_t>(id)),
                          m_vEcoSectorIds.end());
}

int CPlayerGameData::GetNextEcoSectorId()
{
    if (m_uIterator >= m_vEcoSectorIds.size()) {
        m_uIterator = 0;
        return 0;
    }
    return m_vEcoSectorIds[m_uIterator++];
}

void CPlayerGameData::PostLoadInit(int player)
{
    m_vEcoSectorIds.clear();
    m_uIterator = 0;
    for (int id = g_cESMgr.GetFirstESForPlayer(player); id != 0; id = g_cESMgr.GetNextESForPlayer(player, id))
        m_vEcoSectorIds.push_back(static_cast<uint16_t>(id));
}

void CPlayerGameData::SaveDataBlock(IJ6Chunk& chunk, const void* data, unsigned int size)
{
    chunk.SaveUnsigned32(size);
    chunk.Save(data, size);
}

void CPlayerGameData::LoadDataBlock(IJ6Chunk& chunk, void* data, unsigned int size)
{
    // The length must not exceed size, or size - n below would wrap around. A counter block of 4
    // bytes sets the first counter and leaves the second 0.
    const unsigned int n = chunk.LoadUnsigned32(1, size);
    chunk.Load(data, n);
    std::memset(static_cast<uint8_t*>(data) + n, 0, size - n);
}

void CPlayerGameData::Save(IJ6Chunk& chunk)
{
    // Load reads in this same order. The lost flag is not part of the stored form.
    chunk.SaveUnsigned32(kSignature);
    uint8_t magic[CPlayerMagicData::kBytes];
    m_cMagic.ToBytes(magic);
    SaveDataBlock(chunk, magic, sizeof magic);
    uint8_t counters[kCounterBytes];
    ByteOrder::PutLE32(counters, static_cast<uint32_t>(m_iMushroomFarmsDestroyed));
    ByteOrder::PutLE32(counters + 4, static_cast<uint32_t>(m_iServantsFreed));
    SaveDataBlock(chunk, counters, sizeof counters);
}

void CPlayerGameData::Load(IJ6Chunk& chunk)
{
    if (chunk.LoadUnsigned32() != kSignature)
        throw CJ6InvalidMapException("player game data signature", ChunkType::kPlayerGameData);
    uint8_t magic[CPlayerMagicData::kBytes];
    LoadDataBlock(chunk, magic, sizeof magic);
    uint8_t counters[kCounterBytes];
    LoadDataBlock(chunk, counters, sizeof counters);
    // The fields are set only after both blocks were read, so an exception on the way leaves the
    // old values in place.
    m_cMagic.FromBytes(magic);
    m_iMushroomFarmsDestroyed = static_cast<int32_t>(ByteOrder::GetLE32(counters));
    m_iServantsFreed = static_cast<int32_t>(ByteOrder::GetLE32(counters + 4));
}

CPlayerGameData* CPlayerGameData::Of(int player)
{
    if (player < 0 || player >= CPlayerManager::kSlots)
        return nullptr;
    return dynamic_cast<CPlayerGameData*>(CPlayerManager::m_cPlayerGameData[player]);
}

IPlayerGameData* CPlayerGameData::Create()
{
    return new CPlayerGameData();
}
