/*
 * Streams the settings record of a saved game through an IJ6Chunk one field at a time and computes
 * its CRC. The stream carries no tags, so Save and Load have to visit the fields in the same order
 * and widths. Signature words close each stage by which the layout grew, which lets Load stop
 * early on an older body. Save writes m_uCRC as it finds it: a caller that wants it current runs
 * GenerateCRC after the last change to a field and before saving.
 */
#include "baselib/GameChunkGeneral.h"

#include "baselib/ChunkTypes.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/CRCGenerator.h"
#include "baselib/QWException.h"

namespace {

// Separators between the field groups of the body. A field read with the wrong width makes the
// next LoadSignature raise, instead of shifting the later values unnoticed.
constexpr uint32_t kSigStart = 0x2D642B9Bu;
constexpr uint32_t kSigV3 = 0x2D642B9Cu;
constexpr uint32_t kSigV4a = 0x7D642B9Bu;
constexpr uint32_t kSigV4b = 0x8D642B9Cu;
constexpr uint32_t kSigV5a = 0x0D642B9Bu;
constexpr uint32_t kSigV5b = 0x1D642B9Bu;
constexpr uint32_t kSigV6 = 0x1D642B9Du;
constexpr uint32_t kSigV7 = 0x1D642B9Eu;

// The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF and LoadI32 turns it back into -1.
void SaveI32(IJ6Chunk& c, int32_t v) { c.SaveUnsigned32(static_cast<uint32_t>(v)); }
void SaveU8(IJ6Chunk& c, uint8_t v) { c.Save(&v, 1); }
int32_t LoadI32(IJ6Chunk& c) { return static_cast<int32_t>(c.LoadUnsigned32()); }
uint8_t LoadU8(IJ6Chunk& c)
{
    uint8_t v;
    c.Load(&v, 1);
    return v;
}

// Clearing the whole field first removes the tail of a longer old text, which would otherwise
// reach the save and the CRC. It also means src must not point into dst. A null src leaves an
// empty text.
void CopyText(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    if (src)
        std::strncpy(dst, src, size - 1);
}

// Feeds the value as four little-endian bytes, so the CRC does not depend on the byte order of the
// machine.
uint16_t CrcI32(uint16_t crc, int32_t v)
{
    uint8_t b[4];
    ByteOrder::PutLE32(b, static_cast<uint32_t>(v));
    return CRCGenerator::Update(crc, b, 4);
}

} // namespace

void CSavedPlayer::SetName(const char* name) { CopyText(m_acName, sizeof m_acName, name); }

void CSavedPlayer::Save(IJ6Chunk& c) const
{
    SaveI32(c, 1);
    SaveI32(c, m_iType);
    c.Save(m_acName, sizeof m_acName);
    SaveI32(c, m_iColor);
    SaveI32(c, m_iStartX);
    SaveI32(c, m_iStartY);
    SaveU8(c, m_uTeam);
}

void CSavedPlayer::Load(IJ6Chunk& c)
{
    if (LoadI32(c) != 1)
        return;
    m_iType = LoadI32(c);
    c.Load(m_acName, sizeof m_acName);
    // The stored bytes need not contain a zero, so the last one is forced to end the text.
    m_acName[sizeof m_acName - 1] = 0;
    m_iColor = LoadI32(c);
    m_iStartX = LoadI32(c);
    m_iStartY = LoadI32(c);
    m_uTeam = LoadU8(c);
}

void CGameChunkGeneral::SetGameName(const char* name) { CopyText(m_acGameName, sizeof m_acGameName, name); }
void CGameChunkGeneral::SetMapFile(const char* path) { CopyText(m_acMapFile, sizeof m_acMapFile, path); }

// Walks the path one component at a time. "Map/a/b.map" passes with the components "a" and
// "b.map"; "Map/a/../b" fails at the second component.
bool CGameChunkGeneral::IsAcceptableMapPath(const char* path)
{
    if (!path || std::strncmp(path, "Map/", 4) != 0)
        return false;
    // Each component after "Map/" must be a plain name.
    const char* p = path + 4;
    if (!*p)
        return false;
    for (;;) {
        const char* slash = std::strchr(p, '/');
        const size_t n = slash ? static_cast<size_t>(slash - p) : std::strlen(p);
        // A length of 0 catches both a doubled slash and a trailing one. Only the exact names "."
        // and ".." are refused here, so "..a" is still a plain name.
        if (n == 0 || (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.'))
            return false;
        // The cast matters where char is signed: bytes from 128 up, as in UTF-8 names, would count
        // as negative and be refused as control characters.
        for (size_t i = 0; i < n; ++i)
            if (p[i] == '\\' || static_cast<unsigned char>(p[i]) < 32)
                return false;
        if (!slash)
            return true;
        p = slash + 1;
    }
}

bool CGameChunkGeneral::IsMapFileAcceptable() const
{
    // The field is public and may have been filled without a zero. memchr has to come first,
    // because the path check reads on until it finds one.
    return std::memchr(m_acMapFile, 0, sizeof m_acMapFile) && IsAcceptableMapPath(m_acMapFile);
}

void CGameChunkGeneral::Save(IJ6Chunk& c)
{
    // Checked before the first byte goes out, so a refused record leaves the stream untouched.
    if (m_uPlayerCount > kMaxPlayers)
        throw CJ6InvalidMapException("player count above 8", ChunkType::kGeneral);
    c.SaveSignature(kSigStart);
    SaveI32(c, kVersion);
    SaveI32(c, m_iSaveFormat);
    SaveI32(c, m_iGameType);
    for (int32_t r : m_aiReserved)
        SaveI32(c, r);
    SaveI32(c, m_iMapSize);
    c.Save(m_acGameName, sizeof m_acGameName);
    c.Save(m_acMapFile, sizeof m_acMapFile);
    SaveI32(c, m_iSaveTime);
    SaveI32(c, m_iSetupPlayerCount);
    c.SaveUnsigned32(m_uPlayerCount);
    // The eight records are written whatever the player count is, which keeps the body at a fixed
    // size: 8 times 53 bytes is 424.
    for (const CSavedPlayer& p : m_acPlayers)
        p.Save(c);
    SaveI32(c, m_iSetupValue);
    SaveI32(c, m_iGameValue);
    c.SaveUnsigned32(m_uTick);
    SaveI32(c, m_iTickLength);
    SaveU8(c, static_cast<uint8_t>(m_iCampaign));
    SaveI32(c, m_iMission);
    c.SaveSignature(kSigV3);
    c.SaveSignature(kSigV4a);
    SaveI32(c, m_iBriefingText);
    c.SaveSignature(kSigV4b);
    c.SaveSignature(kSigV5a);
    SaveU8(c, m_uMapMode);
    SaveU8(c, m_uFlagCount);
    c.Save(m_auSetupFlags, sizeof m_auSetupFlags);
    c.SaveSignature(kSigV5b);
    SaveU8(c, static_cast<uint8_t>(m_iLocalSlot));
    SaveU8(c, m_uSecondFlag);
    c.SaveUnsigned32(m_uCRC);
    c.SaveSignature(kSigV6);
    SaveU8(c, m_uClanShortcuts);
    c.SaveSignature(kSigV7);
}

void CGameChunkGeneral::Load(IJ6Chunk& c)
{
    // The fields that came with versions 5 to 7 get their defaults first. An older body returns
    // before reaching them, and a reused object would otherwise keep the values of its last load.
    m_uFlagCount = 0;
    std::memset(m_auSetupFlags, 0, sizeof m_auSetupFlags);
    m_uMapMode = 0;
    m_iLocalSlot = -1;
    m_uSecondFlag = 0;
    m_uCRC = 0;
    m_uClanShortcuts = 0;

    c.LoadSignature(kSigStart);
    const int32_t version = LoadI32(c);
    // Tell stands just after the word, so taking off 4 reports the offset of the word that was
    // refused.
    if (version < 1 || version > kVersion)
        throw CJ6InvalidMapException("unknown version", ChunkType::kGeneral, c.Tell() - 4);
    // Versions 1 and 2 are accepted by their version word alone; the fields read below keep the
    // values they had.
    if (version < 3)
        return;

    m_iSaveFormat = LoadI32(c);
    m_iGameType = LoadI32(c);
    for (int32_t& r : m_aiReserved)
        r = LoadI32(c);
    m_iMapSize = LoadI32(c);
    c.Load(m_acGameName, sizeof m_acGameName);
    m_acGameName[sizeof m_acGameName - 1] = 0;
    c.Load(m_acMapFile, sizeof m_acMapFile);
    m_acMapFile[sizeof m_acMapFile - 1] = 0;
    m_iSaveTime = LoadI32(c);
    m_iSetupPlayerCount = LoadI32(c);
    // Both counts drive loops over the slots of a set-up.
    if (m_iSetupPlayerCount < 0 || m_iSetupPlayerCount > static_cast<int32_t>(kMaxPlayers))
        throw CJ6InvalidMapException("set-up player count outside 0 to 8", ChunkType::kGeneral, c.Tell() - 4);
    m_uPlayerCount = c.LoadUnsigned32();
    // More players than slots would run every later loop past the records.
    if (m_uPlayerCount > kMaxPlayers)
        throw CJ6InvalidMapException("player count above 8", ChunkType::kGeneral, c.Tell() - 4);
    for (CSavedPlayer& p : m_acPlayers)
        p.Load(c);
    m_iSetupValue = LoadI32(c);
    m_iGameValue = LoadI32(c);
    m_uTick = c.LoadUnsigned32();
    m_iTickLength = LoadI32(c);
    const uint8_t campaign = LoadU8(c);
    // A campaign of -1 is saved as the byte 255 and so comes back as 0.
    m_iCampaign = campaign > 9 ? 0 : campaign;
    m_iMission = LoadI32(c);
    c.LoadSignature(kSigV3);
    // A version 3 body ends here after 781 bytes. The later returns match bodies of 793, 810 and
    // 820 bytes, and each comes after the closing signature, so an old body is checked to its end
    // too.
    if (version < 4)
        return;
    c.LoadSignature(kSigV4a);
    m_iBriefingText = LoadI32(c);
    c.LoadSignature(kSigV4b);
    if (version < 5)
        return;
    c.LoadSignature(kSigV5a);
    m_uMapMode = LoadU8(c);
    m_uFlagCount = LoadU8(c);
    c.Load(m_auSetupFlags, sizeof m_auSetupFlags);
    c.LoadSignature(kSigV5b);
    if (version < 6)
        return;
    // Reread as signed, the byte 255 gives back -1, the default slot.
    m_iLocalSlot = static_cast<int8_t>(LoadU8(c));
    m_uSecondFlag = LoadU8(c);
    m_uCRC = c.LoadUnsigned32();
    c.LoadSignature(kSigV6);
    if (version < 7)
        return;
    m_uClanShortcuts = LoadU8(c);
    c.LoadSignature(kSigV7);
}

// The order of the updates is part of the result. Map path, save time, campaign, mission and start
// positions are not covered, so changing them leaves the CRC as it is.
void CGameChunkGeneral::GenerateCRC()
{
    // The shell fills the table at start-up; a record saved before that
    // still gets its right CRC.
    if (!CRCGenerator::IsFilled())
        CRCGenerator::FillTable();
    uint16_t crc = 0;
    crc = CrcI32(crc, m_iSaveFormat);
    crc = CrcI32(crc, m_iGameType);
    for (int32_t r : m_aiReserved)
        crc = CrcI32(crc, r);
    crc = CrcI32(crc, m_iMapSize);
    crc = CrcI32(crc, m_iSetupValue);
    // The whole 32 bytes count, including those after the terminating zero. Two equal names give
    // the same CRC only if their tails match, as they do after SetGameName.
    crc = CRCGenerator::Update(crc, m_acGameName, sizeof m_acGameName);
    crc = CrcI32(crc, m_iSetupPlayerCount);
    crc = CrcI32(crc, static_cast<int32_t>(m_uPlayerCount));
    crc = CrcI32(crc, static_cast<int32_t>(m_uTick));
    crc = CrcI32(crc, m_iTickLength);
    // The count is public and may exceed 8 here, so the loop is held to the slots that exist.
    const uint32_t players = m_uPlayerCount > kMaxPlayers ? kMaxPlayers : m_uPlayerCount;
    for (uint32_t i = 0; i < players; ++i) {
        const CSavedPlayer& p = m_acPlayers[i];
        crc = CrcI32(crc, p.m_iType);
        crc = CrcI32(crc, p.m_iColor);
        crc = CRCGenerator::Update(crc, &p.m_uTeam, 1);
        crc = CRCGenerator::Update(crc, p.m_acName, sizeof p.m_acName);
    }
    // A CRC of 0x1234 is stored as 0x3412.
    m_uCRC = ByteOrder::Swap16(crc);
}
