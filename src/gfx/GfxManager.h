#pragma once
// The one sprite and gfx-set manager (g_pGfxManager). Its files: the
// sprite-info table of "spriteinfo.dat", the gfx index sets
// ("Gfx/<set>.gil", ".dil", ".jil", ".sil") that chain object types to job
// numbers (every .dil and .jil entry kept as a byte offset into the set's
// .gil or .dil block, checked to name an entry there) and the sprite
// archive "sprites.bar". Its cache holds the sprites by id, headers first
// and texture pages when first drawn, and evicts the least recently used
// when the pages pass the budget. Its getters turn game values into sprite
// frames, frame counts, first jobs and boxes.
#include <cstdint>

#include "Utils/game_string.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteIds.h"
#include "gfx/SpriteInfo.h"
#include "gfx/SpritePool.h"
#include "main/IGfxManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "platform/Geometry2d.h"

class Lib;

class CGfxManager final : public IGfxManager {
public:
    // Texture memory of loaded pages, in Sprite::GetMemoryUsed units, above
    // which the stale sprites are evicted.
    static constexpr uint32_t kTextureBudget = 8492;
    static constexpr int kPersistent[3] = {SpriteIds::kMapObjects, SpriteIds::kPiles, SpriteIds::kPinned};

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
    ~CGfxManager() override;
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
    int EnableGfxFile(unsigned int set, int kind, bool, unsigned int version) override;
    // Releases one set, or all with -1; returns 1.
    int RemoveAllGFX(int set);
    void DisableGfxFile(int set) override;
    // Whether the set's .gil slot holds a block (the shell's test for set 1).
    bool IsGfxFileLoaded(int set) const;
    bool IsGfxFileEnabled(int set) const override { return IsGfxFileLoaded(set); }

    // Life: the table, the archive (missing: every sprite empty, one trace),
    // the persistent sprites, the index sets of the system and the waves
    // handed to the gfx engine; 1.
    int OpenGFXFiles() override;
    void LoadPersistentSprites() override;
    void NextFrame() override { ++m_uFrameCounter; }
    uint32_t FrameCounter() const { return m_uFrameCounter; }

    // Cache. Makes sure the sprite is cached (its header) and, with bit 0 of
    // mode, that its pages are loaded (bit 1: at once into video memory);
    // stamps it with this frame. Null for an id outside the table. A hit
    // (cached, and its pages loaded when asked for) is answered here.
    Sprite* LoadSprite(int id, int mode)
    {
        if (!SpriteIds::IsValid(id))
            return nullptr;
        SCacheEntry& e = m_aCache[id];
        Sprite* sprite = e.sprite;
        if (!sprite || ((mode & 1) && !sprite->ArePagesLoaded()))
            return LoadMissingSprite(id, mode);
        Use(e, id);
        return sprite;
    }
    // The cached sprite or null.
    Sprite* CachedSprite(int id) const;
    // Paints one frame with its anchor at screen pixel (x, y) (the frame's
    // own offsets unzoomed) in colour, cut to clip (unscaled units) when
    // given, into the driver's batch. Nothing for an animation the sprite
    // lacks or one of no steps.
    void DrawSprite(const SFrameInfo& frame, int x, int y, unsigned int colour, const rect<float>* clip);
    void UnloadUnusedSprites(int count) override;
    void UnloadAllSprites() override;
    uint32_t TextureMemoryUsed() const { return m_uTextureMemoryUsed; }
    // The cached ids from least to most recently used.
    template <class F>
    void ForEachCached(F f) const
    {
        for (int id = m_uHead; id != kNone; id = m_aCache[id].next)
            f(id, m_aCache[id].stamp);
    }
    // The box and frame count of a frame: for the object sprite, when
    // cached and the step exists, from the step's frame; else the table's.
    SSpriteInfo GetSpriteInfo(const SFrameInfo& frame) const;

    // Draw records.
    void GetHomlingGfxInfo(SGfxObjectInfo& info, int colour, int race, int job, int step, int direction) override;
    void GetPatchHomlingGfxInfo(SGfxPatchObject& patch, int colour, int race, int job, int step,
                                int direction) override;
    void GetBuildingGfxInfo(SGfxObjectInfo& info, int race, int type, int flags, SBuildingFX* fx) override;
    void GetObjectGfxInfo(SGfxObjectInfo& info, int job, int step, int variant) override;
    void GetPileGfxInfo(SGfxObjectInfo& info, int kind, int amount, int variant) override;
    void GetPatchPileGfxInfo(SGfxPatchObject& patch, int kind, int amount, int variant) override;
    void GetVehicleGfxInfo(SGfxObjectInfo& info, int colour, int race, int type, int direction, int step,
                           int secondType, int secondStep) override;
    void GetAnimalGfxInfo(SGfxObjectInfo& info, int type, int direction, int step) override;
    void GetEffectGfxInfo(SGfxObjectInfo& info, int effect, int animation, int step) override;
    void GetUserLogoGfxInfo(SGfxObjectInfo& info, int player, int value) override;

    // Frame counts: from the table, without loading a sprite, except the
    // object sprite's jobs (its cached header; 0 when not cached) and the
    // building jobs (the building sprite's header, loaded when needed).
    int GetHomlingJobFrameCount(unsigned int race, unsigned int job, unsigned int direction) override;
    int GetVehicleFrameCount(unsigned int race, unsigned int type) override;
    int GetAnimalFrameCount(int type) override;
    int GetEffectFrameCount(int effect) override;
    int GetObjectFrameCount(int job) override;
    int GetBuildingJobFrameCount(int race, int job) override;

    // First jobs from the index sets; 0 for an entry that names no job.
    int GetObjectFirstJob(unsigned int type) override;
    int GetAnimalFirstJob(unsigned int type) override;
    int GetVehicleFirstJob(unsigned int race, unsigned int type) override;
    int GetBuildingFirstJob(int race, int type) override;
    int GetHomlingFirstJob(unsigned int race, unsigned int type) override;

    void GetBoundingBox(SGfxBoundingBox& box, unsigned int kind, unsigned int race, unsigned int type) override;
    // Hands the 16 wave animations and the border stone of the object
    // sprite to the gfx engine as landscape objects from 4096 on; 1.
    int MoveWavesToGfxEngine();

    // The record every getter but the user logo's puts in the layer header.
    struct SLayerInfoHeader {
        uint32_t width;
        uint32_t height;
        const uint32_t* modes;
    };
    static const SLayerInfoHeader s_LayerInfoHeader;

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
    // One cache entry per sprite id, linked into the use list by id; four
    // share a cache line. The constructor sets them all to kEmpty.
    static constexpr uint16_t kNone = 0xFFFF;
    static_assert(SpriteIds::kCount <= kNone);
    struct SCacheEntry {
        Sprite* sprite;
        uint16_t prev;
        uint16_t next;
        uint32_t stamp;
    };
    static_assert(sizeof(SCacheEntry) == 16);
    static constexpr SCacheEntry kEmpty{nullptr, kNone, kNone, 0};

    // Along the list the stamps never fall, so a sprite already stamped in
    // this frame lies among this frame's sprites, whose order no eviction
    // looks at: only the first use in a frame moves it to the end.
    void Use(SCacheEntry& e, int id)
    {
        if (e.stamp == m_uFrameCounter)
            return;
        e.stamp = m_uFrameCounter;
        if (m_uTail == id)
            return;
        // Not the tail, so it has a next entry, and the list a tail.
        if (e.prev != kNone)
            m_aCache[e.prev].next = e.next;
        else
            m_uHead = e.next;
        m_aCache[e.next].prev = e.prev;
        e.prev = m_uTail;
        e.next = kNone;
        m_aCache[m_uTail].next = static_cast<uint16_t>(id);
        m_uTail = static_cast<uint16_t>(id);
    }
    // LoadSprite past a hit: the header or the pages are loaded.
    Sprite* LoadMissingSprite(int id, int mode);

    int LoadIndexFile(EIndexFile file, unsigned int set, unsigned int version);
    void ConvertEntries(EIndexFile file, unsigned int set);
    void Unlink(int id);
    void Append(int id);
    void Evict(int id);
    // The eviction walk: every unpinned sprite before the first one used in
    // this or the previous frame.
    void EvictStale();
    // The job a .sil entry names, or -1.
    int SilJob(int set, unsigned int type) const;
    int TableFrames(int id) const;

    uint8_t m_aSpriteInfo[kSpriteInfoBytes];
    CSpritePool m_cSprites;  // before the cache, which it outlives
    SCacheEntry m_aCache[SpriteIds::kCount];
    uint16_t m_uHead = kNone;
    uint16_t m_uTail = kNone;
    uint32_t m_uTextureMemoryUsed = 0;
    uint32_t m_uFrameCounter = 0;
    Lib* m_pArchive = nullptr;
    game_string m_strArchive;
    SIndexSlot m_aSlots[kIndexFiles][kSets];
    game_string m_strFolder;
    game_string m_strError;
};
