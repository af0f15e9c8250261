#pragma once
// A sector's request queues: per good, the ids of the buildings that asked
// for one unit, in arrival order. All queues share one array, each good's
// ids behind those of the goods before it: a sector holds one block for
// every queue (none while all are empty) instead of a container per good,
// which cost each new and each deleted sector as much as its fields.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "mapobjects/PileTypes.h"

class CRequestQueues {
public:
    static constexpr int kGoods = GOOD_TYPE_COUNT;

    CRequestQueues() = default;
    CRequestQueues(const CRequestQueues&) = delete;
    CRequestQueues& operator=(const CRequestQueues&) = delete;

    // The good's queue, front first; valid until the queues change.
    std::span<const uint16_t> Of(int good) const
    {
        if (m_vIds.empty())
            return {};
        return {m_vIds.data() + Begin(good), m_aEnd[good] - Begin(good)};
    }
    size_t Size(int good) const { return m_vIds.empty() ? 0 : m_aEnd[good] - Begin(good); }
    bool Empty(int good) const { return m_vIds.empty() || m_aEnd[good] == Begin(good); }
    size_t Total() const { return m_vIds.size(); }
    // fn(queue) for every good in ascending order, each queue found from
    // the end of the one before.
    template <class F>
    void ForEach(F&& fn) const
    {
        const uint16_t* ids = m_vIds.data();
        const bool any = !m_vIds.empty();
        uint32_t begin = 0;
        for (int g = 0; g < kGoods; ++g) {
            const uint32_t end = any ? m_aEnd[g] : 0;
            fn(std::span<const uint16_t>(ids + begin, end - begin));
            begin = end;
        }
    }

    // At the back of the good's queue.
    void Push(int good, uint16_t id);
    void Clear(int good);
    void ClearAll();
    // Takes every entry of the building out of every queue, the others
    // keeping their order; the number taken.
    size_t Remove(uint16_t id);
    // Room for n ids at the back of the good's queue, for a loader that
    // fills the queues in ascending good order (every later queue empty).
    uint16_t* Append(int good, size_t n);

private:
    uint32_t Begin(int good) const { return good == 0 ? 0 : m_aEnd[good - 1]; }
    void Shift(int good, int64_t delta);
    // The ends for the first n ids, all in the good's queue.
    void Start(int good, uint32_t n);

    std::vector<uint16_t> m_vIds;
    // Where each good's queue ends in the array; set only while the array
    // holds ids (a new sector zeroed them for nothing, at the cost of one
    // field read).
    uint32_t m_aEnd[kGoods];
};
