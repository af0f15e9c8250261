/*
 * Supplies a unit whose group bits and observer target are plain public fields, so that a test can
 * inspect or spoil them behind the manager's back.
 */
#pragma once
// A map object that keeps group bits, for the group and observer tests.
#include "MapObjectsTestSupport.h"
#include "mapobjects/ObserverTarget.h"

class CGroupTestEntity : public CTestEntity {
public:
    CGroupTestEntity(int id, int player, uint8_t kind = ENTITY_KIND_HOMLING, uint8_t type = 2)
        : CTestEntity(id)
    {
        // The player number sits in the upper four bits: player 3 gives 0x30.
        m_uOwner = static_cast<uint8_t>(player << 4);
        m_uKind = kind;
        m_uType = type;
        m_uFlags |= ENTITY_FLAG_READY;
    }
    int GetGroupFlags() const override { return m_iGroupFlags; }
    int SetGroupFlags(int f) override { return m_iGroupFlags = f; }
    int SetGroupFlagBits(int b) override { return m_iGroupFlags |= b; }
    int ClearGroupFlagBits(int b) override { return m_iGroupFlags &= ~b; }
    void SetObserverTarget(T_OBSERVER_TARGET t, int id) override
    {
        // Just target 0 is stored; others are dropped and read back as 0.
        if (t == 0)
            m_iTarget = id;
    }
    int GetObserverTarget(T_OBSERVER_TARGET t) const override { return t == 0 ? m_iTarget : 0; }

    int m_iGroupFlags = 0;
    int m_iTarget = -1;
};
