/*
 * Builds AVM1 action records by chained calls that append to one byte buffer. The calls with
 * operands lay them out with a bit writer and pass the result to Raw, which adds the code and
 * length and notes whether the end action came last. Bytes uses that note to finish the stream.
 */
#include "SwfActions.h"

#include <cstring>

#include "SwfBitWriter.h"

CSwfActions& CSwfActions::Raw(int code, const SwfBytes& payload)
{
    m_vBytes.push_back(static_cast<uint8_t>(code));
    // Only codes from 0x80 up carry a length and payload; for lower codes the payload is ignored.
    // The length has 16 bits, so a payload must stay below 65536 bytes.
    if (code >= 0x80) {
        m_vBytes.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
        m_vBytes.push_back(static_cast<uint8_t>((payload.size() >> 8) & 0xFF));
        m_vBytes.insert(m_vBytes.end(), payload.begin(), payload.end());
    }
    // Reset by each further action, so only an end action in last place counts.
    m_bEnded = code == 0x00;
    return *this;
}

CSwfActions& CSwfActions::GotoFrame(int frame)
{
    CSwfBitWriter w;
    w.U16(frame);
    return Raw(0x81, w.Data());
}

CSwfActions& CSwfActions::GotoLabel(const std::string& label)
{
    CSwfBitWriter w;
    w.String(label);
    return Raw(0x8C, w.Data());
}

CSwfActions& CSwfActions::GetUrl(const std::string& url, const std::string& target)
{
    CSwfBitWriter w;
    w.String(url);
    w.String(target);
    return Raw(0x83, w.Data());
}

CSwfActions& CSwfActions::ConstantPool(const std::vector<std::string>& strings)
{
    CSwfBitWriter w;
    w.U16(static_cast<int>(strings.size()));
    for (const std::string& s : strings)
        w.String(s);
    return Raw(0x88, w.Data());
}

CSwfActions& CSwfActions::PushString(const std::string& text)
{
    CSwfBitWriter w;
    w.U8(0);
    w.String(text);
    return Raw(0x96, w.Data());
}

CSwfActions& CSwfActions::PushNumber(double value)
{
    // Doubles are stored high word first.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    CSwfBitWriter w;
    w.U8(6);
    // 1.0 becomes 00 00 F0 3F 00 00 00 00: each half is little-endian in itself.
    w.U32(static_cast<uint32_t>(bits >> 32));
    w.U32(static_cast<uint32_t>(bits));
    return Raw(0x96, w.Data());
}

CSwfActions& CSwfActions::PushInt(int32_t value)
{
    CSwfBitWriter w;
    w.U8(7);
    w.U32(static_cast<uint32_t>(value));
    return Raw(0x96, w.Data());
}

CSwfActions& CSwfActions::PushConstant(int index)
{
    CSwfBitWriter w;
    // The one-byte form reaches index 255, written 08 FF; 256 needs the wide form, 09 00 01.
    if (index < 256) {
        w.U8(8);
        w.U8(index);
    } else {
        w.U8(9);
        w.U16(index);
    }
    return Raw(0x96, w.Data());
}

SwfBytes CSwfActions::Bytes() const
{
    // Works on a copy, so actions can still be appended afterwards.
    SwfBytes out = m_vBytes;
    if (!m_bEnded)
        out.push_back(0x00);
    return out;
}
