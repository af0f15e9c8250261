/*
 * Places each scored entry by a walk from the head of the list, and raises the rejection threshold
 * when that walk gets past the maximum, so that later weak entries are dropped without a walk.
 */
#include "ai/Filter.h"

namespace {

int ValueOf(const CDynListEntry* e)
{
    return static_cast<int>(static_cast<const IFilterEntry*>(e)->GetFilterValue());
}

} // namespace

int CFilter::AddFilterEntry(IFilterEntry* entry)
{
    const int v = static_cast<int>(entry->GetFilterValue());
    if (v < m_iThreshold) {
        delete entry;
        return 0;
    }
    if (m_cEntries.Count() == 0) {
        m_cEntries.addElement(entry);
        if (m_cEntries.Count() <= m_iMaximum)
            m_iKept = 1;
        return 1;
    }
    bool placed = false;
    int number = 0;
    CDynListEntry* e = m_cEntries.Head();
    while (e) {
        ++number;
        // Taken before the insertion, so the walk counts only entries that were there already.
        CDynListEntry* next = e->m_pNext;
        const int w = ValueOf(e);
        // Strictly greater, so an entry equal to an older one goes behind it.
        if (!placed && v > w) {
            m_cEntries.insertElementAt(entry, e->m_iPosition);
            placed = true;
        }
        // With maximum 2 and values 9, 7, 5, adding 6 reaches the third entry: 6 goes in before 5,
        // the threshold becomes 5, and a later 4 is rejected at once. Surplus entries stay in the
        // list, but Kept remains 2.
        if (number > m_iMaximum) {
            m_iThreshold = w;
            if (placed)
                return 1;
            delete entry;
            return 0;
        }
        e = next;
    }
    if (!placed)
        m_cEntries.addElement(entry);
    if (m_cEntries.Count() <= m_iMaximum)
        m_iKept = m_cEntries.Count();
    return 1;
}
