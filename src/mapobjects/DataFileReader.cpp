/*
 * Decodes binary data through a read position that the number reads move only on success, so a
 * caller can chain them and stop at the first false. The reader does not own the bytes, which must
 * outlive it.
 */
#include "mapobjects/DataFileReader.h"

#include <array>
#include <cstdio>

#include "Utils/ByteOrder.h"
#include "baselib/ConfigManager.h"
#include "defines/DefineTranslator.h"
#include "main/CfgMgr.h"
#include "platform/DataFolder.h"

bool CDataFileReader::ReadDataFile(const char* name, std::vector<uint8_t>& out)
{
    std::FILE* f = std::fopen(GetFileNameWrite(name), "rb");
    if (!f)
        return false;
    uint8_t buffer[4096];
    size_t n = 0;
    // The bytes are appended, so anything already in the vector stays in front.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

bool CDataFileReader::Int(int32_t& v)
{
    // Too little data leaves both v and the position unchanged.
    if (Left() < 4)
        return false;
    v = static_cast<int32_t>(ByteOrder::GetLE32(m_pData + m_uPos));
    m_uPos += 4;
    return true;
}

bool CDataFileReader::Short(int16_t& v)
{
    if (Left() < 2)
        return false;
    v = static_cast<int16_t>(ByteOrder::GetLE16(m_pData + m_uPos));
    m_uPos += 2;
    return true;
}

bool CDataFileReader::Byte(uint8_t& v)
{
    if (Left() < 1)
        return false;
    v = m_pData[m_uPos++];
    return true;
}

namespace {

// 1 for the bytes that end a word, 2 for a zero byte (skipped or ending).
constexpr std::array<uint8_t, 256> kTextStops = [] {
    std::array<uint8_t, 256> t{};
    for (const unsigned char c : {' ', '/', '\n', '\r', '\t'})
        t[c] = 1;
    // Zero has its own mark because the caller of Text decides whether it ends the word.
    t[0] = 2;
    return t;
}();

} // namespace

std::string CDataFileReader::Text(bool zeroEnds)
{
    // Runs of word bytes are appended whole.
    std::string s;
    while (m_uPos < m_uSize) {
        size_t end = m_uPos;
        while (end < m_uSize && !kTextStops[m_pData[end]])
            ++end;
        s.append(reinterpret_cast<const char*>(m_pData + m_uPos), end - m_uPos);
        m_uPos = end;
        if (m_uPos == m_uSize)
            break;
        // The stop byte is consumed whether or not it ends the text. The bytes A, 0, B, space give
        // "A" when zeroEnds is set and "AB" otherwise. Two separators in a row give an empty text
        // for the second.
        const uint8_t stop = kTextStops[m_pData[m_uPos++]];
        if (stop == 1 || zeroEnds)
            break;
    }
    return s;
}

int CDataFileReader::TranslatedDefine(const std::string& name)
{
    const CDefineTranslator::Holder& t = CDefineTranslator::GetInstance();
    return t ? t->GetValueOfDefine(name.c_str()) : 0;
}

int CDataFileReader::ConfigDefine(const std::string& name)
{
    return g_pCfgMgr ? g_pCfgMgr->GetDefineValue(name.c_str()) : -1;
}
