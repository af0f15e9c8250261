#pragma once
// A notice of the world to the computer players: its type, the player it is
// for (1 to 8, 9 for all; a few types carry a position there) and two
// parameters, mostly entity ids. IAIMain::EAIEvent names the types.
#include <cstdint>

#include "baselib/IJ6Chunk.h"

struct CAIEvent {
    int32_t m_iType = 0;
    int32_t m_iPlayer = 0;
    int32_t m_iParam1 = 0;
    int32_t m_iParam2 = 0;
};

// A queue of notices that its owner drains in its next AI run.
class IAIEventQueue : public IJ6ChunkObject {
public:
    // Copies the next record into event and answers 1; with remove the
    // queue moves past it. 0 when none is left.
    virtual int PeekAIEvent(CAIEvent& event, bool remove) = 0;
};
