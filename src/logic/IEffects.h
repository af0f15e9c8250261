#pragma once
// The effect pool as the logic, the map objects and the renderer see it:
// short-lived visual things on the map, drawn row by row through
// IGfxEffects and saved as chunk 143. Positions from and to are packed
// x | y << 16. The Add operations return the ticks from now until the new
// effect ends (delay + duration), the delay alone when nothing was added.
#include <cstdint>

#include "baselib/IJ6Chunk.h"
#include "logic/EffectTypes.h"
#include "main/IGfxEffects.h"

class IEffects : public IGfxEffects, public IJ6ChunkObject {
public:
    virtual void Release() = 0;
    virtual int AddEffect(EFFECT_TYPES type, int sound, int x, int y, unsigned int delay, int duration,
                          bool top) = 0;
    virtual int AddAngel(T_EFFECT_ANGEL type, int sound, int x, int y, int player, unsigned int delay) = 0;
    virtual int AddMissile(T_EFFECT_MISSILE kind, int from, int to, unsigned int delay, int offsetX,
                           int offsetY) = 0;
    virtual int AddSporeCloud(int from, int to, unsigned int delay) = 0;
    // A top effect of ambient life (left out of the state hash); its
    // duration, 0 when nothing was added.
    virtual int AddAmbientEffect(EFFECT_TYPES type, int sound, int x, int y) = 0;
    // Records on the free list.
    virtual int FreeRecords() const = 0;
    virtual int AddStagnantAnimal(int animal, int sound, int x, int y, int direction, unsigned int delay) = 0;
    // The new record's index, 0 when the pool is full.
    virtual unsigned int CreateMovingEffect(EFFECT_TYPES type, int x, int y) = 0;
    virtual void DeleteMovingEffect(unsigned int index) = 0;
    virtual void ChangeMovingEffectType(unsigned int index, EFFECT_TYPES type) = 0;
    virtual int NumberOfMovingEffects(EFFECT_TYPES type) = 0;
    virtual void GetMovingEffectInfo(unsigned int index, EFFECT_TYPES& type, int& x, int& y, int& direction) = 0;
    // The steps to the destination (flags bit 0: stop; the frame count).
    virtual int SetMovingEffectDestination(unsigned int index, int x, int y, int flags) = 0;
    virtual void SetMovingEffectSoundID(unsigned int index, int sound) = 0;
    virtual int GetMovingEffectSoundID(unsigned int index) = 0;
    virtual unsigned int TutorialGetFirstIdByType(EFFECT_TYPES type) = 0;
    // Sweeps a 32nd of the squares for expired effects.
    virtual void Execute() = 0;
    virtual int DbgCheckData(int level) { return 0; }
    ~IEffects() override = default;

    static IEffects* CreateEffects();
};
