#pragma once
// The owner of every animal: the type data of the configuration group
// "ANIMAL_DATA" and one group per type, the population limit, one spawn per
// tick in a random square (behind a tree, on dark land or in town, by the
// square's land class), the five-job lists, removal, and save chunk 165.
//
// Chunk 165: version 1 (u32), the number of animals (i32), then each
// animal's record as a class-registry object (CLandAnimal) in id order.
#include <cstdint>
#include <vector>

#include "baselib/IJ6Chunk.h"
#include "baselib/MemoryAllocator.h"
#include "mapobjects/nature/animals/AnimalData.h"

class CAnimal;

class CAnimalMgr : public IJ6ChunkObject, public MemoryAllocator {
public:
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kTypes = AnimalType::kCount;
    static constexpr int kEffects = 8;
    static constexpr int kLandTypes = 17;
    static constexpr unsigned int kBlocksPerRefill = 32;

    // The "ANIMAL_DATA" values.
    struct SConfig {
        int maxAnimals = 1000;
        int maxMystic = 4;
        int fishMin = 2;
        int plainTrees = 1;
        int lightTrees = 4;
        int deepTrees = 8;
        int landPop = 8;
        int amountButterfly = 0;
        int amountBirds = 0;
        int amountSeagull = 0;
        int amountDuck = 0;
        int searchRadius = 10;
        int huntPercent = 50;
    };

    CAnimalMgr();
    ~CAnimalMgr() override;

    void Init();
    void LoadAnimalData();
    void Update();
    void ShutDown();
    void Clear();

    // The new animal's id, 0 when the element is taken or no id is free.
    int AddAnimal(int x, int y, int type);
    int Create(int x, int y, int type);
    void DeleteAnimal(int id);
    bool IsHuntable(int type) const;
    const SAnimalData* GetAnimalDataPtr(int type) const;
    const SAnimalData* GetAnimalEffectDataPtr(int index) const;
    // Empties the animal's list and builds its five (or four) jobs.
    void InitAnimalJobs(CAnimal& animal, int type);

    void Save(IJ6Chunk& chunk) override;
    void Load(IJ6Chunk& chunk) override;
    uint64_t StateHash();

    const SConfig& Config() const { return m_sConfig; }
    const std::vector<int>& TypesOfLand(int land) const { return m_avLandTypes[land]; }
    int Limit() const { return m_sConfig.maxAnimals; }
    int Living() const { return m_iLiving; }
    int LivingNotHuntable() const { return m_iLivingNotHuntable; }
    int MaxNotHuntable() const { return m_iMaxNotHuntable; }
    int SquaresWide() const { return m_iSquaresWide; }

    // The animal of an id, or null.
    static CAnimal* AnimalAt(int id);
    // Spawning in one square, as Update does for a drawn one.
    void SpawnAnimal(int sx, int sy);

private:
    int LandClass(int sx, int sy) const;
    bool SpawnAnimalBehindTree(int type, int sx, int sy);
    bool SpawnAnimalOnDarkLand(int type, int sx, int sy);
    bool SpawnAnimalInTown(int type, int sx, int sy);
    bool Place(int x, int y, int type);
    void Count(int type, int delta);
    bool ReadGroup(const char* name, SAnimalData& data, std::vector<int>* lists, int index);

    SConfig m_sConfig;
    SAnimalData m_asAnimalData[kTypes] = {};
    SAnimalData m_asAnimalEffectData[kEffects] = {};
    std::vector<int> m_avLandTypes[kLandTypes];
    std::vector<int> m_avEffectTypes[kLandTypes];
    int m_iMaxNotHuntable = 0;
    int m_iLiving = 0;
    int m_iLivingNotHuntable = 0;
    int m_iUpdateCalls = 0;
    int m_iSquaresWide = 0;
    int m_iSquaresHigh = 0;
};

extern CAnimalMgr g_cAnimalMgr;
