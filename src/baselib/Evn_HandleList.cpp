/*
 * Keeps handles in one array and offers events along it in order. Offer raises the walk depth for
 * its duration; while it is above 0, RemoveAll and Clear write nulls and count them in m_iBlanks
 * instead of shifting entries, and Compact removes the nulls afterwards.
 */
#include "baselib/Evn_HandleList.h"

#include <algorithm>

#include "baselib/IEvn_Handle.h"

CEvn_HandleList::~CEvn_HandleList() = default;

void CEvn_HandleList::Append(IEvn_Handle* handle)
{
    m_vHandles.push_back(handle);
}

int CEvn_HandleList::RemoveAll(IEvn_Handle* handle)
{
    // Null marks a blanked entry, so a null argument would match blanks and count them a second
    // time.
    if (!handle)
        return 0;
    int removed = 0;
    if (m_iWalkDepth > 0) {
        for (auto& h : m_vHandles)
            if (h == handle) {
                h = nullptr;
                ++removed;
            }
        m_iBlanks += removed;
    } else {
        const auto before = m_vHandles.size();
        m_vHandles.erase(std::remove(m_vHandles.begin(), m_vHandles.end(), handle), m_vHandles.end());
        removed = static_cast<int>(before - m_vHandles.size());
    }
    return removed;
}

void CEvn_HandleList::Clear()
{
    if (m_iWalkDepth > 0) {
        for (auto& h : m_vHandles)
            if (h) {
                h = nullptr;
                ++m_iBlanks;
            }
    } else {
        m_vHandles.clear();
        m_iBlanks = 0;
    }
}

int CEvn_HandleList::Count() const
{
    // With 5 entries of which 2 were blanked during a walk, this gives 3.
    return static_cast<int>(m_vHandles.size()) - m_iBlanks;
}

int CEvn_HandleList::CountOf(const IEvn_Handle* handle) const
{
    if (!handle)
        return 0;
    return static_cast<int>(std::count(m_vHandles.begin(), m_vHandles.end(), handle));
}

void CEvn_HandleList::Compact()
{
    if (m_iBlanks == 0)
        return;
    m_vHandles.erase(std::remove(m_vHandles.begin(), m_vHandles.end(), nullptr), m_vHandles.end());
    m_iBlanks = 0;
}

bool CEvn_HandleList::Offer(CEvn_Event& event)
{
    struct WalkGuard {
        CEvn_HandleList& list;
        explicit WalkGuard(CEvn_HandleList& l) : list(l) { ++list.m_iWalkDepth; }
        ~WalkGuard()
        {
            // Walks nest when a handle offers another event from OnEvent. Compacting in an inner
            // walk would shift entries under the outer walk's index and make it skip some.
            if (--list.m_iWalkDepth == 0)
                list.Compact();
        }
    } guard(*this);

    // Entries are not moved during the walk, and the index and the size are
    // read anew after each call: a handle may register or remove handles,
    // itself included, and registrations it adds are offered the event.
    for (size_t i = 0; i < m_vHandles.size(); ++i) {
        IEvn_Handle* h = m_vHandles[i];
        if (h && h->OnEvent(event))
            return true;
    }
    return false;
}
