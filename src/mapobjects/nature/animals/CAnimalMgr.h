#pragma once
// The owner of every animal: the type data of the configuration group
// "ANIMAL_DATA" and one group per type, the population limit, one spawn per
// tick in a random square (behind a tree, on dark land or in town, by the
// square's land class), the five-job lists, removal, and save chunk 165.
//
// Chunk 165: version 1 (u32), the number of animals (i32), then each
// animal's record as a class-registry object (CLandAnimal) in id order.
//
// Ambient life (AnimalMgrAmbient.cpp): the places where butterflies, birds
// and seagulls may appear, found at Init from the resource map; the flying
// ones topped up when none is left, water animals and fish shown near the
// view. Its draws come from a random state of its own, never the logic's.
#include <cstdint>
#include <memory>
#include <vector>

#include "baselib/IJ6Chunk.h"
#include "baselib/MemoryAllocator.h"
#include "mapobjects/nature/animals/AnimalData.h"

class CAnimal;
class CAnimalEffect;

class CAnimalMgr : public IJ6ChunkObject, public MemoryAllocator {
public:
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kTypes = AnimalType::kCount;
    static constexpr int kEffects = 8;
    static constexpr int kLandTypes = 17;
    static constexpr unsigned int kBlocksPerRefill = 32;
    static constexpr uint32_t kAmbientSeed = 0x5EA6011Fu;
    // Draws of a top-up per tick: this many times its square list's length.
    static constexpr int kTopUpDrawsPerSquare = 4;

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

    // Ambient life.
    // A butterfly with its first step in one tick (the magic's).
    void AddButterfly(int x, int y);
    // The event of a moving effect (its halves: handle, x, y, heading).
    void UpdateMovingEffect(unsigned int handle, unsigned int x, unsigned int y, unsigned int heading);
    bool IsButterflyLand(int sx, int sy) const { return SquareHas(sx, sy, kFlowerSquare); }
    bool IsBirdLand(int sx, int sy) const { return SquareHas(sx, sy, kBirdSquare); }
    bool IsSeagullLand(int sx, int sy) const { return SquareHas(sx, sy, kSeagullSquare); }
    const std::vector<int>& ButterflyElements() const { return m_vButterflyElements; }
    const std::vector<int>& BirdSquares() const { return m_vBirdSquares; }
    const std::vector<int>& SeagullSquares() const { return m_vSeagullSquares; }
    CAnimalEffect* Animator() { return m_pAnimator.get(); }
    // Every 11th update: a water animal near the view; every third: a fish.
    void ShowEffect();
    void ShowWaterEffect(int sx, int sy);
    void ShowFishResources();
    // The flying kinds of which no effect is left.
    void TopUp();

private:
    int LandClass(int sx, int sy) const;
    bool SpawnAnimalBehindTree(int type, int sx, int sy);
    bool SpawnAnimalOnDarkLand(int type, int sx, int sy);
    bool SpawnAnimalInTown(int type, int sx, int sy);
    bool Place(int x, int y, int type);
    void Count(int type, int delta);
    bool ReadGroup(const char* name, SAnimalData& data, std::vector<int>* lists, int index);

    static constexpr uint8_t kFlowerSquare = 1, kBirdSquare = 2, kSeagullSquare = 4;
    bool SquareHas(int sx, int sy, uint8_t bit) const;
    void BuildAmbientLists();
    void StartAnimator();
    uint32_t AmbientDraw();
    // The first element of a random square of the list that passes the
    // test, within the tick's budget of draws; false when none was found.
    template <class Test>
    bool DrawPlace(const std::vector<int>& squares, int& budget, Test test, int& x, int& y);
    void BookFirstStep(unsigned int handle, int x, int y, uint32_t delay);
    // A square drawn within -(spread+1)/2..spread/2 squares of the view's
    // centre (spread 7 or 3); false without a view or off the map.
    bool SquareNearView(uint32_t spread, int& sx, int& sy);
    void ShowStandingAnimal(int type, int x, int y, int direction);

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

    std::vector<int> m_vButterflyElements;
    std::vector<int> m_vFlowerSquares;
    std::vector<int> m_vBirdSquares;
    std::vector<int> m_vSeagullSquares;
    std::vector<int> m_vDuckSquares;  // nothing fills it: ducks never appear
    std::vector<uint8_t> m_vSquareLand;
    std::unique_ptr<CAnimalEffect> m_pAnimator;
    uint32_t m_uAmbientRandom = kAmbientSeed;
};

extern CAnimalMgr g_cAnimalMgr;
