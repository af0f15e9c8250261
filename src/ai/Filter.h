#pragma once
// A best-of list of scored entries: kept in descending order of value, at
// most the maximum of them usable from the front, and what can no longer
// make it rejected early. Values compare as integers (truncated).
#include "ai/DynList.h"

class IFilterEntry : public CDynListEntry {
public:
    virtual float GetFilterValue() const = 0;
};

class CFilter {
public:
    explicit CFilter(int maximum) : m_iMaximum(maximum) {}
    virtual ~CFilter() = default;
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // 1 when taken into the list, 0 when rejected; the filter owns the
    // entry either way (a rejected one is deleted at once).
    int AddFilterEntry(IFilterEntry* entry);
    // The entry at position i, null past the end; positions below Kept()
    // are the usable ones.
    IFilterEntry* GetFilterEntry(int i) const { return static_cast<IFilterEntry*>(m_cEntries.elementAt(i)); }
    int Kept() const { return m_iKept; }
    int Maximum() const { return m_iMaximum; }
    int Threshold() const { return m_iThreshold; }
    int Count() const { return m_cEntries.Count(); }
    // A loaded filter's counts, its entries appended in order before.
    void SetLoadedCounts(int kept, int threshold)
    {
        m_iKept = kept;
        m_iThreshold = threshold;
    }
    CDynList& Entries() { return m_cEntries; }
    const CDynList& Entries() const { return m_cEntries; }

private:
    CDynList m_cEntries;
    int m_iKept = 0;
    int m_iMaximum;
    int m_iThreshold = 0;
};
