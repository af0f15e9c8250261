#pragma once
// Event records: a small value that carries an event number, two parameters
// and the logic tick at which it was made. Receivers tell events apart by the
// event number, never by the record's class.
#include <cstdint>

#include "baselib/IJ6Chunk.h"

struct SEventStruct {
    uint32_t m_uiType = 0;
    uint32_t m_uiWParam = 0;
    uint32_t m_uiLParam = 0;
    uint32_t m_uiTick = 0;
    uint8_t m_ucMsgNumber = 0;  // position of a queued command within its sender's tick
    uint8_t m_aucFlags[3] = {0, 0, 0};
};

class CEvn_Event : public IJ6ChunkObject, public SEventStruct {
public:
    // The tick is stamped from the event engine's tick source (0 without one).
    CEvn_Event(uint32_t type = 0, uint32_t wparam = 0, uint32_t lparam = 0);
    CEvn_Event(const CEvn_Event& other) = default;
    ~CEvn_Event() override;

    // Plain events are never stored.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // Copies the plain part: type, parameters, tick, message number, flags.
    virtual CEvn_Event& operator=(const CEvn_Event& other);

    // The value the engine's tick source holds now, or 0.
    static uint32_t CurrentTick();
};
