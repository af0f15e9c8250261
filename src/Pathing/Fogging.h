#pragma once
// The fog of war of the local player and his allies: which elements are
// seen now, seen before or never, and the per-element fog values the
// renderer fades between. Fog values 0 seen, 1 to 6 the fading edge, 7 never
// seen; the renderer shows 3 for seen before, and an element once seen never
// shows more than 3 again.
//
// Two byte layers: the fog layer (bits 0-2 the static value: the alliance's
// land 0, rings 1 to 6 around it, 3 land lost, 7 the rest; bits 3-5 the
// dynamic value of this cycle; bits 6-7 left over from re-initialising) and
// byte 3 of each landscape element (bits 0-2 the old and 3-5 the new value
// the renderer shows; bits 6-7 are the renderer's own).
//
// The work of a cycle is spread over 58 ticks: 50 ticks each scan a fiftieth
// of the entity ids for sight, then 8 ticks each write an eighth of the rows
// to the renderer, which is told which rows changed and fades over 15 steps.
// No tick touches the whole map. One object, s_cFogging, reached through
// g_pFogging. Saved as chunk 135 (FoggingChunk.cpp).
#include <cstdint>
#include <vector>

#include "world/IFogging.h"
#include "world/SpiralOffsets.h"

struct SRevealArea {
    int32_t x, y, radius;
};

class CFogging : public IFogging {
public:
    static constexpr uint32_t kChunkSignature = 0x6EABCB05;
    static constexpr int kChunkBlock = 32768;
    static constexpr int kSightBands = 50;
    static constexpr int kGfxBands = 8;
    static constexpr int kMaxFadeStep = 15;
    // The widest sight: its six fading rings must stay inside the spiral table.
    static constexpr int kMaxRadius = CSpiralOffsets::kMaxRing - 6;

    CFogging();

    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    void Init(T_GFX_MAP_ELEMENT* elements, unsigned char* fogLayer) override;
    void Done() override;
    void Start() override;
    void Update() override;
    void ResetGfxFogLayer(bool visible) override;
    void UpdateOwnerFogging(int x, int y, int owner) override;
    // Radius clamped to kMaxRadius.
    void RevealArea(int x, int y, int radius) override;
    void UnrevealArea(int x, int y) override;
    void UnrevealAll() override { m_vRevealAreas.clear(); }
    bool IsPositionVisible(int x, int y) const override;
    bool GetRWM() const override { return m_bRWM; }
    void SetRWM(bool on) override { m_bRWM = on; }
    void EnableOrDisableLandExploredCheck(bool on) override;
    bool IsAlmostAllLandExplored() override;
    int DbgStaticFogValue(int i) const { return m_pFogLayer[i] & 7; }
    int DbgDynamicFogValue(int i) const { return (m_pFogLayer[i] >> 3) & 7; }
    int DbgOldFogValue(int i) const { return m_pElements[i].m_uGfx3 & 7; }
    int DbgNewFogValue(int i) const { return (m_pElements[i].m_uGfx3 >> 3) & 7; }

    // The steps of a cycle, public for tests and benchmarks.
    void UpdateEntityFogging(int x, int y, int radius);
    void CalculateDynamicLayer(int band);
    void ClearDynamicFoggingAndCalcStatic();
    void UpdateGfxLayerAndInitializeDynamicLayer(int fromRow, int toRow);
    void SetDynamicLayerToFullBright(int fromRow, int toRow);
    void InitializeDynamicLayer(int fromRow, int toRow);
    void SetWholeGfxLayerAndInitializeDynamicLayer();
    void SmoothFullBrightStaticFog(int x, int y);
    void CalcYRange(int band, int bands, int& from, int& to) const;
    int UpdateLandExplorationState();
    int IsSquareLandExploredVW(int sc, int sr) const;

    int Phase() const { return m_iPhase; }
    int Band() const { return m_iBand; }
    int Width() const { return m_iWidth; }
    const std::vector<SRevealArea>& RevealAreas() const { return m_vRevealAreas; }

private:
    uint32_t LocalAllyMask() const;
    bool IsAllyOwner(int owner) const;
    int ElementOwner(int index) const;
    void FadeStep();

    bool m_bLoaded = false;
    T_GFX_MAP_ELEMENT* m_pElements = nullptr;
    unsigned char* m_pFogLayer = nullptr;
    int32_t m_iPhase = 0;
    int32_t m_iBand = 0;
    int32_t m_iEntityCursor = 0;
    int32_t m_iFadeStep = 0;
    int32_t m_iFirstChangedRow = 0x4000;
    int32_t m_iLastChangedRow = -1;
    bool m_bRWM = false;
    int32_t m_iRWMCycles = 0;
    bool m_bLandExploredCheck = false;
    int32_t m_iExploreX = 0, m_iExploreY = 0;
    std::vector<SRevealArea> m_vRevealAreas;
    // Per row offset of a sight circle: its smallest and largest column offset.
    std::vector<int8_t> m_vRowMin, m_vRowMax;
    int32_t m_iWidth = 0;
};

extern CFogging s_cFogging;
