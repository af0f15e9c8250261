#pragma once
// Writes "texts.bar": per language L (0 en, 1 fr, 2 de, 3 it, 4 es, 5 ja)
// entry 2L is the blob of zero-terminated texts, id 1 first, and entry
// 2L + 1 the table of one little-endian 32-bit offset into the blob per
// string id 0 to 2161 (slot 0 is unused and points at the first text).
#include <cstdint>
#include <string>
#include <vector>

namespace textsbar {

constexpr int kLanguageCount = 6;
constexpr int kFirstId = 1;
constexpr int kLastId = 2161;
constexpr int kTableSlots = kLastId + 1;

// "en", "fr", "de", "it", "es", "ja"; null outside 0 to 5.
const char* LanguageCode(int language);
// The language of a code or a number "0" to "5"; -1 when none.
int LanguageOf(const std::string& text);
// The text a generated table holds for an id: "<code> <id>", e.g. "de 1520".
std::string SyntheticText(int language, int id);
// A table entry of the given offsets, one per slot from slot 0; any count,
// for damaged archives too.
std::vector<uint8_t> OffsetTable(const std::vector<uint32_t>& offsets);

class CTextsBarWriter {
public:
    // Every text of every language is SyntheticText.
    CTextsBarWriter();

    // False for a language or id out of range or a text with a zero byte.
    bool SetText(int language, int id, const std::string& text);
    // The same text in every language.
    bool SetTextAll(int id, const std::string& text);
    const std::string& Text(int language, int id) const;

    // The blob and the offset table of one language.
    std::vector<uint8_t> Blob(int language) const;
    std::vector<uint8_t> Table(int language) const;

    bool Build(std::vector<uint8_t>& out, std::string* error = nullptr) const;
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;

private:
    std::vector<std::vector<std::string>> m_vTexts;  // [language][id]
};

} // namespace textsbar
