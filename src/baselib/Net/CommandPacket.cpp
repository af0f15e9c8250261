/*
 * Builds a packet in one reused byte buffer. Begin resets the header and counters, then each Add
 * appends a record and updates the count in the header. Add writes the command's own m_uiTick, so
 * the caller must stamp it beforehand.
 */
#include "baselib/Net/CommandPacket.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/Evn_Logic.h"

CCommandPacket::CCommandPacket() : m_vBytes(kHeaderBytes + kDataBytes, 0) {}

void CCommandPacket::Begin(uint8_t senderColumn, uint32_t tick)
{
    uint8_t* p = m_vBytes.data();
    ByteOrder::PutLE16(p, kPacketId);
    // Column 2 gives 0x20; the low four bits start at 0 and Add fills in the count.
    p[2] = static_cast<uint8_t>((senderColumn & 0x0F) << 4);
    p[3] = 0;
    ByteOrder::PutLE32(p + 4, tick);
    m_uiUsed = 0;
    m_uiCount = 0;
}

bool CCommandPacket::Fits(unsigned int payloadSize) const
{
    // A payload of 920 bytes exactly fills an empty packet, as 32 + 920 = 952.
    return m_uiUsed + kRecordBytes + payloadSize <= kDataBytes;
}

bool CCommandPacket::Add(const CEvn_Logic& command)
{
    if (m_uiCount >= kMaxCommands)
        return false;
    const unsigned int payload = command.m_pPayload ? command.m_usPayloadSize : 0;
    if (!Fits(payload) && (m_uiCount != 0 || FitsAlone(payload)))
        return false;
    const unsigned int need = kHeaderBytes + m_uiUsed + kRecordBytes + payload;
    if (need > m_vBytes.size())
        m_vBytes.resize(need, 0);

    // Taken only after the resize, which may move the buffer.
    uint8_t* r = m_vBytes.data() + kHeaderBytes + m_uiUsed;
    ByteOrder::PutLE32(r + 0, 0);
    ByteOrder::PutLE32(r + 4, command.m_uiType);
    ByteOrder::PutLE32(r + 8, command.m_uiWParam);
    ByteOrder::PutLE32(r + 12, command.m_uiLParam);
    ByteOrder::PutLE32(r + 16, command.m_uiTick);
    ByteOrder::PutLE32(r + 20, 0);  // message number and flag bytes
    ByteOrder::PutLE32(r + 24, 0);
    ByteOrder::PutLE16(r + 28, static_cast<uint16_t>(payload));
    r[30] = 0;
    r[31] = 0;
    if (payload)
        std::memcpy(r + kRecordBytes, command.m_pPayload, payload);
    m_uiUsed += kRecordBytes + payload;
    ++m_uiCount;
    m_vBytes[2] = static_cast<uint8_t>((m_vBytes[2] & 0xF0) | (m_uiCount & 0x0F));
    return true;
}
