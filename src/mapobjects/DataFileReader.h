#pragma once
// Reading the binary data files of the map objects ("GameData/*.bin"):
// little-endian words, single bytes and names, each checked against the end
// of the data; a name ends at the first 0, space, '/', line feed, carriage
// return or tab (which is consumed) or at the end of the data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDataFileReader {
public:
    CDataFileReader(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}

    // The whole file of the data folder; false when it cannot be opened.
    static bool ReadDataFile(const char* name, std::vector<uint8_t>& out);

    // A race or other define of the define translator (0 for an empty or
    // unknown name), and a type name of the configuration store's defines
    // (-1 when unknown or without a store).
    static int TranslatedDefine(const std::string& name);
    static int ConfigDefine(const std::string& name);

    size_t Left() const { return m_uSize - m_uPos; }
    bool Int(int32_t& v);
    bool Short(int16_t& v);
    bool Byte(uint8_t& v);
    std::string Name() { return Text(true); }
    // A define-name token of the building files: as Name, but 0 bytes are
    // skipped instead of ending it.
    std::string Token() { return Text(false); }
    // A count the rest can hold at minBytes each.
    bool Count(int32_t& n, size_t minBytes)
    {
        return Int(n) && n >= 0 && static_cast<size_t>(n) <= Left() / minBytes;
    }

private:
    std::string Text(bool zeroEnds);

    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
};
