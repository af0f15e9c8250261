/*
 * Keeps the sounds in one vector and finds them through two maps that store positions in it.
 * Entries are never removed singly, so the positions stay valid until Clear empties all three
 * together.
 */
#include "sound/EnvironmentSoundList.h"

#include <algorithm>

unsigned int CEnvironmentSoundList::Find(int id, int x, int y) const
{
    const auto it = m_mPlaces.find(SPlace{id, x, y});
    // Positions are ascending, so the front is the earliest entry added.
    return it == m_mPlaces.end() ? 0 : m_vEntries[it->second.front()].m_uiHandle;
}

void CEnvironmentSoundList::Add(unsigned int handle, int id, int x, int y)
{
    const uint32_t entry = static_cast<uint32_t>(m_vEntries.size());
    m_vEntries.push_back(SEnvironmentSound{handle, id, x, y});
    Index(SPlace{id, x, y}, entry);
    // Does nothing for a handle already present, which keeps its first entry.
    m_mFirstOfHandle.emplace(handle, entry);
}

bool CEnvironmentSoundList::Move(unsigned int handle, int x, int y)
{
    if (handle == 0)
        return false;
    const auto it = m_mFirstOfHandle.find(handle);
    if (it == m_mFirstOfHandle.end())
        return false;
    SEnvironmentSound& e = m_vEntries[it->second];
    // Must come before the coordinates change, since they form the key to remove.
    Unindex(SPlace{e.m_iSoundId, e.m_iX, e.m_iY}, it->second);
    e.m_iX = x;
    e.m_iY = y;
    Index(SPlace{e.m_iSoundId, x, y}, it->second);
    return true;
}

void CEnvironmentSoundList::Clear()
{
    m_vEntries.clear();
    m_mPlaces.clear();
    m_mFirstOfHandle.clear();
}

void CEnvironmentSoundList::Index(const SPlace& place, uint32_t entry)
{
    std::vector<uint32_t>& entries = m_mPlaces[place];
    // A moved entry may be older than those already there: 2 joining {5} gives {2, 5}.
    entries.insert(std::lower_bound(entries.begin(), entries.end(), entry), entry);
}

void CEnvironmentSoundList::Unindex(const SPlace& place, uint32_t entry)
{
    const auto it = m_mPlaces.find(place);
    if (it == m_mPlaces.end())
        return;
    std::vector<uint32_t>& entries = it->second;
    const auto pos = std::lower_bound(entries.begin(), entries.end(), entry);
    if (pos != entries.end() && *pos == entry)
        entries.erase(pos);
    // Find takes the front of any list it finds, so an empty one must not remain.
    if (entries.empty())
        m_mPlaces.erase(it);
}
