#include "mapobjects/DataFileReader.h"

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
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

bool CDataFileReader::Int(int32_t& v)
{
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

std::string CDataFileReader::Text(bool zeroEnds)
{
    std::string s;
    while (m_uPos < m_uSize) {
        const char c = static_cast<char>(m_pData[m_uPos++]);
        if ((c == 0 && zeroEnds) || c == ' ' || c == '/' || c == '\n' || c == '\r' || c == '\t')
            break;
        if (c != 0)
            s.push_back(c);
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
