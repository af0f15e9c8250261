#pragma once
// The animator of the flying ambient animals: butterflies, birds, seagulls
// (and ducks, which never appear). It keeps per kind the maximum, the count
// and the surplus, and moves each flying effect one step when its future
// event (kind 7) fires: a new target among the distance-2 elements, the
// next event after the steps there, and a sound near the view.
//
// All its draws come from a random state of its own (the logic's formula);
// the sound chances from the process-wide rand. Nothing of it is logic
// state: the camera may steer it, the logic never reads it.
#include <cstdint>

class CAnimalEffect {
public:
    enum EKind { kButterfly, kBird, kSeagull, kDuck, kKinds };
    static constexpr uint32_t kSeed = 0x0A5E6D17u;
    // The last spiral index of the butterflies' wide search: the first of ring 30.
    static constexpr int kWideRing = 30;

    struct SCount {
        int32_t maximum = 0;
        int32_t current = 0;
        int32_t excess = 0;
    };

    CAnimalEffect() = default;

    // A new moving effect at (x, y); its handle, 0 when none was made.
    unsigned int AddButterfly(int x, int y);
    unsigned int AddBird(int x, int y);
    unsigned int AddSeagull(int x, int y);
    unsigned int AddDuck(int x, int y);

    void SetMaxAmountButterflies(int n) { m_aCounts[kButterfly].maximum = n; }
    void SetMaxAmountBirds(int n) { m_aCounts[kBird].maximum = n; }
    void SetMaxAmountSeagulls(int n) { m_aCounts[kSeagull].maximum = n; }
    void SetMaxAmountDucks(int n) { m_aCounts[kDuck].maximum = n; }
    void SetCurrentAmoutButterflies(int n) { m_aCounts[kButterfly].current = n; }
    void SetCurrentAmoutBirds(int n) { m_aCounts[kBird].current = n; }
    void SetCurrentAmoutSeagulls(int n) { m_aCounts[kSeagull].current = n; }
    void SetCurrentAmoutDucks(int n) { m_aCounts[kDuck].current = n; }
    const SCount& Count(EKind kind) const { return m_aCounts[kind]; }

    // One step of the moving effect whose event fired (its handle, target
    // and heading 0..11).
    void Update(unsigned int handle, int x, int y, int heading);
    int UpdateDuck() { return 1; }

    // Deletes the flying effect and lowers its kind's counts (the surplus
    // too when withExcess); false when it was none.
    bool Remove(unsigned int handle, bool withExcess);
    // The upper 16 bits of the next state.
    uint32_t Draw();

    // The kind of an effect type, kKinds for none of them.
    static EKind KindOf(int type);

private:
    unsigned int Add(EKind kind, int type, int x, int y);
    void Lower(EKind kind, bool withExcess);
    bool ButterflyTarget(int x, int y, int& heading, int& tx, int& ty);
    bool FlightTarget(EKind kind, int x, int y, int& heading, int& tx, int& ty);
    void Sound(unsigned int handle, int type, int x, int y);

    uint32_t m_uRandom = kSeed;
    uint32_t m_uSpare = 0;
    SCount m_aCounts[kKinds];
};
