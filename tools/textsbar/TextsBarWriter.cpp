/*
 * Holds one text per language and string id and serialises them into a bar archive. The
 * constructor fills in generated texts, SetText and SetTextAll replace some, and Build or
 * WriteFile turns the current state into bytes. Blob and Table compute their results afresh from
 * m_vTexts on each call, so the offsets agree with the texts as long as both walk the ids in the
 * same order.
 */
#include "textsbar/TextsBarWriter.h"

#include "Utils/ByteOrder.h"
#include "barpack/BarWriter.h"

namespace textsbar {

namespace {

// The position is the language number used throughout, so the order is part of the archive layout.
const char* const kCodes[kLanguageCount] = {"en", "fr", "de", "it", "es", "ja"};

bool ValidId(int id)
{
    return id >= kFirstId && id <= kLastId;
}

bool ValidLanguage(int language)
{
    return language >= 0 && language < kLanguageCount;
}

} // namespace

const char* LanguageCode(int language)
{
    return ValidLanguage(language) ? kCodes[language] : nullptr;
}

int LanguageOf(const std::string& text)
{
    // The match is exact: "de" and "2" both give 2, but "DE" and "02" give -1.
    for (int i = 0; i < kLanguageCount; ++i)
        if (text == kCodes[i] || text == std::to_string(i))
            return i;
    return -1;
}

std::string SyntheticText(int language, int id)
{
    const char* code = LanguageCode(language);
    return std::string(code ? code : "??") + " " + std::to_string(id);
}

std::vector<uint8_t> OffsetTable(const std::vector<uint32_t>& offsets)
{
    std::vector<uint8_t> table(4 * offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i)
        ByteOrder::PutLE32(table.data() + 4 * i, offsets[i]);
    return table;
}

CTextsBarWriter::CTextsBarWriter() : m_vTexts(kLanguageCount, std::vector<std::string>(kTableSlots))
{
    // Ids index the slots directly, so slot 0 exists but stays empty.
    for (int l = 0; l < kLanguageCount; ++l)
        for (int id = kFirstId; id <= kLastId; ++id)
            m_vTexts[l][id] = SyntheticText(l, id);
}

bool CTextsBarWriter::SetText(int language, int id, const std::string& text)
{
    // Texts end at a zero byte in the blob, so one inside a text would cut it short for a reader.
    if (!ValidLanguage(language) || !ValidId(id) || text.find('\0') != std::string::npos)
        return false;
    m_vTexts[language][id] = text;
    return true;
}

bool CTextsBarWriter::SetTextAll(int id, const std::string& text)
{
    // The id and text are the same for each language, so a refusal comes at the first one, before
    // anything has changed.
    for (int l = 0; l < kLanguageCount; ++l)
        if (!SetText(l, id, text))
            return false;
    return true;
}

const std::string& CTextsBarWriter::Text(int language, int id) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::string kNone;
    return ValidLanguage(language) && ValidId(id) ? m_vTexts[language][id] : kNone;
}

std::vector<uint8_t> CTextsBarWriter::Blob(int language) const
{
    std::vector<uint8_t> blob;
    if (!ValidLanguage(language))
        return blob;
    for (int id = kFirstId; id <= kLastId; ++id) {
        const std::string& t = m_vTexts[language][id];
        blob.insert(blob.end(), t.begin(), t.end());
        blob.push_back(0);
    }
    return blob;
}

std::vector<uint8_t> CTextsBarWriter::Table(int language) const
{
    if (!ValidLanguage(language))
        return {};
    // Slot 0 holds offset 0, the first text, like slot kFirstId.
    std::vector<uint32_t> offsets(kTableSlots, 0);
    uint32_t offset = 0;
    for (int id = kFirstId; id <= kLastId; ++id) {
        offsets[id] = offset;
        // The extra 1 is the terminating zero that Blob writes: "en 1" takes 5 bytes, so id 2
        // starts at offset 5.
        offset += static_cast<uint32_t>(m_vTexts[language][id].size() + 1);
    }
    return OffsetTable(offsets);
}

bool CTextsBarWriter::Build(std::vector<uint8_t>& out, std::string* error) const
{
    CBarWriter bar;
    for (int l = 0; l < kLanguageCount; ++l) {
        // Blob before table puts language l at entries 2l and 2l + 1. WriteFile must add them in
        // the same order.
        bar.Add(Blob(l));
        bar.Add(Table(l));
    }
    return bar.Build(out, error);
}

bool CTextsBarWriter::WriteFile(const std::string& path, std::string* error) const
{
    CBarWriter bar;
    for (int l = 0; l < kLanguageCount; ++l) {
        bar.Add(Blob(l));
        bar.Add(Table(l));
    }
    return bar.WriteFile(path, error);
}

} // namespace textsbar
