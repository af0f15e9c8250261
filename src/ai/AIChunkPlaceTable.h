#pragma once
// The items of a list by the places their records took in chunk 150
// (1, 2, ... in the order they were written; 0 for none): one table filled
// in one pass over the list, so that a stored order is relinked without a
// search per place. Each place is taken at most once.
#include <cstdint>
#include <vector>

template <class T>
class TAIChunkPlaceTable {
public:
    // Enters an item of place p (place 0 is left out); false when another
    // item holds the place already.
    bool Enter(uint32_t place, T* item)
    {
        if (place == 0)
            return true;
        if (place >= m_vItems.size()) {
            m_vItems.resize(place + 1, nullptr);
            m_vTaken.resize(place + 1, false);
        }
        if (m_vItems[place])
            return false;
        m_vItems[place] = item;
        return true;
    }
    // The item of a place, or null.
    T* At(uint32_t place) const { return place < m_vItems.size() ? m_vItems[place] : nullptr; }
    bool Taken(uint32_t place) const { return place < m_vTaken.size() && m_vTaken[place]; }
    // The item of a place, once: null for a place without one or taken before.
    T* Take(uint32_t place)
    {
        T* item = At(place);
        if (!item || m_vTaken[place])
            return nullptr;
        m_vTaken[place] = true;
        return item;
    }

private:
    std::vector<T*> m_vItems;
    std::vector<bool> m_vTaken;
};
