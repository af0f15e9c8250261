#pragma once
// One record of the effect pool, 64 bytes in the save. The visualiser
// index picks how the record fills the shared draw record; 0 is a free
// record. Positions are unzoomed world-screen pixels; the arc of missiles
// is x0 + t dx, y0 + t dy + t^2 ay at age t.
#include <cstdint>

struct SGfxObjectInfo;

struct CEffect {
    static constexpr int kVisualizers = 11;
    static constexpr int kSavedSize = 64;

    uint8_t m_uVisualizer;
    uint8_t m_uType;
    uint8_t m_uSound;
    uint8_t m_uSteps;
    uint8_t m_uKindMarker;
    uint8_t m_uDirection;
    uint8_t m_uFrames;
    uint8_t m_uFirstFrame;
    int32_t m_iStartTick;
    int32_t m_iDuration;
    int32_t m_iMapX;
    int32_t m_iMapY;
    float m_fScreenX;
    float m_fScreenY;
    float m_fDx;
    float m_fDy;
    float m_fAy;
    float m_fMapDx;
    float m_fMapDy;
    // Where the saved record holds the visualiser's address; always zero
    // here, the visualiser is called by index.
    uint8_t m_aVisualizerSlot[8];
    uint16_t m_uPrev;
    uint16_t m_uNext;

    // Fills the draw record for the age (draw tick - start tick).
    void Visualize(SGfxObjectInfo& info, int age) const;

    void VisualizeNOP(SGfxObjectInfo&, int) const {}
    void VisualizeEffect(SGfxObjectInfo& info, int age) const;
    void VisualizeAngel(SGfxObjectInfo& info, int age) const;
    void VisualizeArrow(SGfxObjectInfo& info, int age) const;
    void VisualizeCannonball(SGfxObjectInfo& info, int age) const;
    void VisualizeSporeCloud(SGfxObjectInfo& info, int age) const;
    void VisualizeStagnantAnimal(SGfxObjectInfo& info, int age) const;
    void VisualizeMovingEffect(SGfxObjectInfo& info, int age) const;
    void VisualizeTopEffect(SGfxObjectInfo& info, int age) const;
    void VisualizeTopFireball(SGfxObjectInfo& info, int age) const;

    void Store(uint8_t* out) const;
    void Read(const uint8_t* in);

private:
    int Frame(int64_t age) const { return static_cast<int>(age % (m_uFrames ? m_uFrames : 1)); }
    void PlaceAtStart(SGfxObjectInfo& info) const;
    void PlaceOnArc(SGfxObjectInfo& info, int age) const;
};

static_assert(sizeof(CEffect) == CEffect::kSavedSize, "64-byte records");

using EffectVisualizer = void (CEffect::*)(SGfxObjectInfo&, int) const;
extern const EffectVisualizer s_pVisualizeFuncs[CEffect::kVisualizers];
