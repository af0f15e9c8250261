/*
 * Carries a player's command with a shared payload and converts it to and from its stored form.
 * Save and Load must keep the same field order, and the payload size is not stored: whoever calls
 * Load sets m_usPayloadSize first.
 */
#include "baselib/Evn_Logic.h"

#include <cstring>
#include <memory>

CEvn_Logic::CEvn_Logic(uint32_t type, uint32_t wparam, uint32_t lparam, uint8_t player, uint8_t* payload,
                       uint16_t payloadSize)
    : CEvn_Event(type, wparam, lparam), m_pPayload(payload), m_usPayloadSize(payloadSize), m_ucPlayer(player),
      m_ucFlag(0)
{
}

CEvn_Logic::~CEvn_Logic() = default;

CEvn_Logic& CEvn_Logic::operator=(const CEvn_Logic& other)
{
    if (this != &other) {
        CEvn_Event::operator=(other);
        m_pPayload = other.m_pPayload;
        m_usPayloadSize = other.m_usPayloadSize;
        m_ucPlayer = other.m_ucPlayer;
        m_ucFlag = other.m_ucFlag;
    }
    return *this;
}

void CEvn_Logic::ReleasePayload()
{
    // Other copies of the record still hold the old pointer and size after this, so their payload
    // must not be used or released again.
    delete[] m_pPayload;
    m_pPayload = nullptr;
    m_usPayloadSize = 0;
}

void CEvn_Logic::Save(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(m_uiTick);
    chunk.Save(&m_ucPlayer, 1);
    chunk.SaveUnsigned32(m_uiLParam);
    chunk.SaveUnsigned32(m_uiType);
    chunk.SaveUnsigned32(m_uiWParam);
    if (m_usPayloadSize == 0)
        return;
    if (m_pPayload) {
        chunk.Save(m_pPayload, m_usPayloadSize);
    } else {
        // A size without bytes: keep the stored form readable by writing zeros.
        uint8_t zeros[256] = {};
        // Written in blocks of at most 256 bytes: a size of 600 goes out as 256, 256 and 88.
        unsigned int left = m_usPayloadSize;
        while (left) {
            const unsigned int n = left < sizeof zeros ? left : static_cast<unsigned int>(sizeof zeros);
            chunk.Save(zeros, n);
            left -= n;
        }
    }
}

void CEvn_Logic::Load(IJ6Chunk& chunk)
{
    m_uiTick = chunk.LoadUnsigned32();
    chunk.Load(&m_ucPlayer, 1);
    m_uiLParam = chunk.LoadUnsigned32();
    m_uiType = chunk.LoadUnsigned32();
    m_uiWParam = chunk.LoadUnsigned32();
    // With size 0 the payload pointer keeps its former value.
    if (m_usPayloadSize == 0)
        return;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[m_usPayloadSize]);
    chunk.Load(bytes.get(), m_usPayloadSize);
    m_pPayload = bytes.release();
}
