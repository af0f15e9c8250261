#include "baselib/Net/CommandPacket.h"

#include <cstring>

#include "baselib/Evn_Logic.h"

CCommandPacket::CCommandPacket() : m_vBytes(kHeaderBytes + kDataBytes, 0) {}

void CCommandPacket::Put16(unsigned int at, uint16_t v)
{
    m_vBytes[at] = static_cast<uint8_t>(v);
    m_vBytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

void CCommandPacket::Put32(unsigned int at, uint32_t v)
{
    for (unsigned int i = 0; i < 4; ++i)
        m_vBytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void CCommandPacket::Begin(uint8_t senderColumn, uint32_t tick)
{
    Put16(0, kPacketId);
    Put8(2, static_cast<uint8_t>((senderColumn & 0x0F) << 4));
    Put8(3, 0);
    Put32(4, tick);
    m_uiUsed = 0;
    m_uiCount = 0;
}

bool CCommandPacket::Fits(unsigned int payloadSize) const
{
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

    const unsigned int at = kHeaderBytes + m_uiUsed;
    Put32(at + 0, 0);
    Put32(at + 4, command.m_uiType);
    Put32(at + 8, command.m_uiWParam);
    Put32(at + 12, command.m_uiLParam);
    Put32(at + 16, command.m_uiTick);
    Put32(at + 20, 0);  // message number and flag bytes
    Put32(at + 24, 0);
    Put16(at + 28, static_cast<uint16_t>(payload));
    Put8(at + 30, 0);
    Put8(at + 31, 0);
    if (payload)
        std::memcpy(&m_vBytes[at + kRecordBytes], command.m_pPayload, payload);
    m_uiUsed += kRecordBytes + payload;
    ++m_uiCount;
    m_vBytes[2] = static_cast<uint8_t>((m_vBytes[2] & 0xF0) | (m_uiCount & 0x0F));
    return true;
}
