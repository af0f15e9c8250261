#pragma once
// The manager of every nature object. Grown objects do not get an entity
// each: a type has up to 32 shared static entities (one per frame of its
// grown animation, stones one per amount), handed out in turn to the
// elements that show the type, so that neighbours animate out of step. Only
// growing, worked or self-living objects are live entities. The manager owns
// their pool, the footprints from "GameData/objectInfo.bin", creation and
// removal, and save chunk 164.
//
// Chunk 164: version 2 (u32), the info-loaded flag (u8), the number of
// decoration entities (i32), then per entity in id order its static flag
// (u8) and its record as a class-registry object, then per type (291) the
// number of its static entities in rotation (u8, 0 for stones) and their
// ids in rotation order (u16 each), then the types' rotation cursors (u8
// each, below 32). Version 2, without the rotation order (id order), and
// version 1, without the cursors too, are still read.
#include <cstddef>
#include <cstdint>

#include "baselib/IJ6Chunk.h"
#include "baselib/MemoryAllocator.h"

class IDecoObject;

class CDecoObjMgr : public IJ6ChunkObject, public MemoryAllocator {
public:
    static constexpr int kTypes = 291;
    static constexpr int kStaticSlots = 32;
    static constexpr uint32_t kChunkVersion = 3;
    static constexpr uint32_t kFirstChunkVersion = 1;
    static constexpr unsigned int kBlocksPerRefill = 32;
    // Flag bits of the world flag layer.
    static constexpr uint8_t kFlagBlocked = 0x01;
    static constexpr uint8_t kFlagSingle = 0x02;
    static constexpr uint8_t kFlagFootprint = 0x40;
    static constexpr uint8_t kFlagsUnavailable = 0x7B;
    // Planting kinds of GetObjectType.
    enum EPlantKind { VINE = 0, AGAVE = 1, TREE = 2, GRAIN = 3, MUSHROOM = 4, SHADOWHERB = 5, HIVE = 6 };

    struct SInstanceInfo {
        uint8_t m_uFrameCount = 0;
        uint8_t m_uCursor = 0;
        uint8_t m_uMade = 0;
        int32_t m_aIds[kStaticSlots] = {};
    };
    struct SObjectInfo {
        uint8_t m_uSingle = 0;
        uint8_t m_uRings = 0;
        uint8_t m_uSingleCopy = 0;
        uint8_t m_uInnerLimit = 0;
        uint8_t m_uOuterLimit = 0;
        uint8_t m_uReserved[2] = {};
        uint8_t m_uInfoFlag = 0;
    };

    CDecoObjMgr();
    ~CDecoObjMgr() override;

    // Reads the object data file the first time.
    void LoadInfo();
    // The object data file of the data folder; a missing file leaves every
    // record zero. Returns whether the file was found.
    bool ReadObjectInfos();
    // The same from bytes in memory (the file's reader).
    void ReadObjectInfos(const uint8_t* data, size_t size);
    void ClearInfos();

    int IsAddDecoObjOk(int x, int y, int type, bool ignorePileLayer, int extraRings) const;
    // The id the element now holds; 0 when no entity could be made.
    int AddDecoObj(int x, int y, int type, int amount, int grown);
    int AddDecoObjWithoutFlags(int x, int y, int type, int amount, int grown);
    void SetFlagsForObject(int x, int y, int type);
    void ClearFlagsForObject(int x, int y, int type);
    // Clears the live object's footprint and destroys it; 0 does nothing.
    void Delete(int id);
    void DeleteWithoutFlags(int id);
    // 1 removed, 0 no id, -1 not a decoration.
    int RemoveDecoObject(int x, int y);
    void ChangeToStaticInstance(int x, int y, int type, int amount);
    int GetObjectType(int kind, int race, int ground) const;
    static bool IsFlower(int type) { return type >= 184 && type <= 188; }
    bool IsGeologistSign(int index) const;
    int GetThisDecoObj(int x, int y, int ring, int& outX, int& outY) const;
    void GetDecoObjectFlagsInfo(int type, int& single, int& innerLimit, int& outerLimit) const;
    // -1 when no entity id was free.
    int Rod(int index);
    // Empties the instance records (the info records stay).
    void Clear();

    // Loading passes the id of the stored record and the chunk whose read
    // position is at the record; the id the element holds, 0 when none.
    int Create(int x, int y, int type, int amount, int grown, int id, IJ6Chunk* chunk);

    void Save(IJ6Chunk& chunk) override;
    void Load(IJ6Chunk& chunk) override;
    // The bytes of the chunk without what drawing changes.
    uint64_t StateHash();

    // The decoration entity of an id, or null.
    static IDecoObject* DecoAt(int id);
    bool IsStaticDecoObj(int id) const;
    // Live copies of a static plant, tree or stone under a new id at (x, y).
    bool NewPlant(int id, int newId, int x, int y);
    bool NewTree(int id, int newId, int x, int y);
    bool NewStone(int id, int newId, int x, int y);
    bool NewMushroom(int id, int newId, int x, int y);

    const SInstanceInfo& Instance(int type) const { return m_aInstances[type]; }
    const SObjectInfo& Info(int type) const { return m_aInfos[type]; }
    bool InfoLoaded() const { return m_bInfoLoaded != 0; }

private:
    int Place(int x, int y, int type, int amount, int grown, bool flags);
    // Hands out the next static entity of the type at (x, y).
    int HandOut(int type, int x, int y, bool loading);
    int CreateRotated(int x, int y, int type, int grown, int id, IJ6Chunk* chunk, int jobOffset);
    int CreateStone(int x, int y, int type, int amount, int grown, int id, IJ6Chunk* chunk, uint8_t marker);
    // Version 3's rotation order of one type over the loaded one.
    void ReadRotation(IJ6Chunk& chunk, int type);
    int InnerStart(int type) const { return m_aInfos[type].m_uSingle ? 1 : 0; }

    uint8_t m_bInfoLoaded = 0;
    SInstanceInfo m_aInstances[kTypes];
    SObjectInfo m_aInfos[kTypes];
};

extern CDecoObjMgr g_cDecoObjMgr;
