#pragma once
// Entity ids sorted into distance bands around a point, so that the
// nearest fighters are taken first: band b holds hex distances 8b to
// 8b + 7, band 38 everything from 304 on; 40 ids per band, more are left
// out. Next hands them out nearest band first, in push order within a
// band, then -1. No sort, nothing allocated.
#include <cstdint>

class CAIEntityInfo;

class CAIChambers {
public:
    static constexpr int kBands = 80;
    static constexpr int kSlots = 40;
    static constexpr int kBandWidth = 8;
    static constexpr int kLastFilledBand = 38;
    static constexpr int kEndBand = 79;

    explicit CAIChambers(int packedCentre);

    // Every member of a task force (its member list through the entity
    // records), or those whose warrior type t has bit 1 << t in the mask.
    template <class TaskForce>
    void PushTaskForce(const TaskForce* taskForce)
    {
        PushMembers(taskForce->m_pFirstMember, ~0u);
    }
    template <class TaskForce>
    void PushTaskForceEx(const TaskForce* taskForce, uint32_t warriorMask)
    {
        PushMembers(taskForce->m_pFirstMember, warriorMask);
    }
    void PushMembers(const CAIEntityInfo* first, uint32_t warriorMask);
    void Push(int packedPosition, int id);

    // Before the first Next (the constructor sets it too).
    void ResetCursor()
    {
        m_iBand = 0;
        m_iIndex = -1;
    }
    int Next();

    int BandCount(int band) const { return m_aBands[band].m_iCount; }

private:
    struct SBand {
        int32_t m_iCount;
        int32_t m_aIds[kSlots];
    };

    int32_t m_iCentreX;
    int32_t m_iCentreY;
    SBand m_aBands[kBands];
    int32_t m_iBand = 0;
    int32_t m_iIndex = -1;
};
