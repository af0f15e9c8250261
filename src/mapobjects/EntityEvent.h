#pragma once
// An event posted to an entity: other objects never call into an entity's
// behaviour directly but post one, which the entity turns into a goal in
// its own next update. The senders and receivers give the types and the
// four parameters their meaning.
//
// Record: class id, version 1, type, parameter 1 to 4 (i32 each).
#include <cstdint>

#include "baselib/Persistence.h"

class CEntityEvent : public CPersistence {
public:
    static constexpr uint32_t kRecordVersion = 1;

    CEntityEvent() = default;
    CEntityEvent(int type, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0)
        : m_iType(type), m_iParam1(p1), m_iParam2(p2), m_iParam3(p3), m_iParam4(p4)
    {
    }
    // Raises CJ6InvalidMapException on another version.
    explicit CEntityEvent(IJ6Chunk& chunk);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    bool operator==(const CEntityEvent& o) const
    {
        return m_iType == o.m_iType && m_iParam1 == o.m_iParam1 && m_iParam2 == o.m_iParam2 &&
               m_iParam3 == o.m_iParam3 && m_iParam4 == o.m_iParam4;
    }

    int32_t m_iType = 0;
    int32_t m_iParam1 = 0;
    int32_t m_iParam2 = 0;
    int32_t m_iParam3 = 0;
    int32_t m_iParam4 = 0;

    static uint32_t m_iClassID;
};
