#pragma once
// Localised texts by string id. All languages are in one archive,
// "texts.bar" in the data folder: for language L, entry 2L is the blob of
// zero-terminated texts and entry 2L + 1 the table of one little-endian
// 32-bit offset into the blob per string id. The archive stays open
// (mapped) and GetString hands out pointers into it.
#include <cstdint>

#include "Utils/game_string.h"
#include "baselib/Lib.h"

class CStringEngine : public Lib {
public:
    static constexpr int kLanguageCount = 6;
    static constexpr int kFirstId = 1;
    static constexpr int kLastId = 2161;
    // Marks a message that carries its own text; never looked up.
    static constexpr int kOwnTextId = 2162;

    // Opens "texts.bar" of the data folder for the language (0 en, 1 fr,
    // 2 de, 3 it, 4 es, 5 ja; another value reads as 0).
    explicit CStringEngine(int language);
    // Opens the archive at path: for tests and tools.
    CStringEngine(int language, const char* path);
    ~CStringEngine() override;

    // The text of the id in the engine's language; an id outside 1 to 2161
    // gives the first text of the language. Always a readable text: "" when
    // the archive is missing or damaged. Valid while the engine exists.
    const char* GetString(int id) const;

    int GetLanguage() const { return m_iLanguage; }
    // Whether the language's two entries were found sound.
    bool HasLanguage() const { return m_pBlob != nullptr; }

private:
    void OpenArchive();

    int32_t m_iLanguage;
    game_string m_strPath;  // Lib keeps the name pointer
    const uint8_t* m_pBlob = nullptr;
    uint32_t m_uBlobSize = 0;
    const uint8_t* m_pTable = nullptr;
    uint32_t m_uTableSize = 0;
};

extern CStringEngine* g_pStringEngine;
