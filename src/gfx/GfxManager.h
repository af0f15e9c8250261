#pragma once
// The gfx manager's files: the sprite-info table of "spriteinfo.dat" and
// the gfx index sets ("Gfx/<set>.gil", ".dil", ".jil", ".sil") that chain
// object types to job numbers. Every .dil and .jil entry is kept as a byte
// offset into the set's .gil or .dil block, checked to name an entry there.
#include <cstdint>

#include "Utils/game_string.h"
#include "gfx/SpriteIds.h"
#include "gfx/SpriteInfo.h"

class CGfxManager {
public:
    static constexpr int kSpriteInfoBytes = SpriteIds::kCount * SSpriteInfo::kBytes;
    static constexpr int kSets = 40;
    static constexpr int kIndexHeader = 20;       // 16 bytes, then the version
    static constexpr unsigned int kAnyVersion = 0xFFFFFFFFu;
    static constexpr int kPathSize = 260;

    enum EIndexFile { kGil, kDil, kJil, kSil, kIndexFiles };

    // One loaded index file: the whole file with its entries converted.
    struct SIndexSlot {
        uint8_t* block = nullptr;
        uint32_t size = 0;
        uint32_t count = 0;   // entries; kept when the slot is emptied
    };

    CGfxManager();
    ~CGfxManager();
    CGfxManager(const CGfxManager&) = delete;
    CGfxManager& operator=(const CGfxManager&) = delete;

    // Reads the table; false (and the table zeroed) when the file is
    // missing or shorter than the table.
    bool LoadSpriteInfo();
    // The file's bytes from GameAlloc (release with GameFree), null when
    // missing or empty. A version other than kAnyVersion is compared with
    // the file's; a wrong one is reported (the first time also on standard
    // output) and the file is used all the same.
    uint8_t* LoadFile(const game_string& path, unsigned int* size, unsigned int version);
    // 1 when the set's slot holds the file afterwards (also when it already
    // did), 0 when the file is missing, shorter than its header, or the set
    // is outside 0..39.
    int LoadGilFile(unsigned int set, unsigned int version);
    int LoadDilFile(unsigned int set, unsigned int version);
    int LoadJilFile(unsigned int set, unsigned int version);
    int LoadSilFile(unsigned int set, unsigned int version);
    // Loads the files of the kind in the order .gil, .dil, .jil, .sil; 1
    // when all are loaded. A set already loaded is not loaded again.
    int EnableGfxFile(unsigned int set, int kind, bool, unsigned int version);
    // Releases one set, or all with -1; returns 1.
    int RemoveAllGFX(int set);
    void DisableGfxFile(int set);
    // Whether the set's .gil slot holds a block (the shell's test for set 1).
    bool IsGfxFileLoaded(int set) const;

    SSpriteInfo GetSpriteInfo(int id) const;
    const uint8_t* GetSpriteInfoTable() const { return m_aSpriteInfo; }
    const SIndexSlot& GetIndexSlot(EIndexFile file, int set) const { return m_aSlots[file][set]; }
    // Entry i of a loaded slot (converted); 0 outside the slot.
    uint32_t GetIndexEntry(EIndexFile file, int set, uint32_t i) const;
    const game_string& GetLastError() const { return m_strError; }
    const game_string& GetFolder() const { return m_strFolder; }

    // The wrong-version message has been printed (once per run).
    static bool g_bWarned;
    // One per set, for the first-job queries.
    static bool g_bWarnArray[kSets];

private:
    int LoadIndexFile(EIndexFile file, unsigned int set, unsigned int version);
    void ConvertEntries(EIndexFile file, unsigned int set);

    uint8_t m_aSpriteInfo[kSpriteInfoBytes];
    SIndexSlot m_aSlots[kIndexFiles][kSets];
    game_string m_strFolder;
    game_string m_strError;
};
