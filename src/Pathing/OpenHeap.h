#pragma once
// The open list of both route searches: an array-based min-heap by the
// entry's key from index 1, in static storage of a fixed size. Equal keys
// keep their place on the way up, and on the way down the left child wins.
// Removing an entry searches from the last one backwards and sifts the last
// entry down into its place. A search whose entries name cells of which
// the heap holds at most one can have each entry's place kept (Places:
// Place(entry, index), Forget(entry)) and remove by place instead; the
// backward search would have found the same entry.
struct COpenHeapNoPlaces {
    template <class Entry>
    void Place(const Entry&, int) {}
    template <class Entry>
    void Forget(const Entry&) {}
};

template <class Entry, int N, class Places = COpenHeapNoPlaces>
class COpenHeap {
public:
    void Clear()
    {
        for (int i = 1; i <= m_iCount; ++i)
            m_cPlaces.Forget(m_sEntries[i]);
        m_iCount = 0;
    }
    bool Empty() const { return m_iCount == 0; }
    int Count() const { return m_iCount; }
    // False (and nothing stored) when the heap is full.
    bool Push(const Entry& e)
    {
        if (m_iCount >= N)
            return false;
        m_sEntries[++m_iCount] = e;
        SiftUp(m_iCount);
        return true;
    }
    Entry Pop()
    {
        const Entry top = m_sEntries[1];
        m_cPlaces.Forget(top);
        m_sEntries[1] = m_sEntries[m_iCount--];
        if (m_iCount > 0)
            SiftDown(1);
        return top;
    }
    template <class Match>
    void Remove(Match match)
    {
        for (int i = m_iCount; i >= 1; --i)
            if (match(m_sEntries[i])) {
                RemoveAt(i);
                return;
            }
    }
    // Removes the entry at a place from 1 to Count().
    void RemoveAt(int i)
    {
        m_cPlaces.Forget(m_sEntries[i]);
        m_sEntries[i] = m_sEntries[m_iCount--];
        if (i <= m_iCount)
            SiftDown(i);
    }
    Places& PlacesOf() { return m_cPlaces; }

private:
    void Set(int i, const Entry& e)
    {
        m_sEntries[i] = e;
        m_cPlaces.Place(e, i);
    }
    // Entry 0 keeps the key 0 and stops the way up at the root.
    void SiftUp(int i)
    {
        const Entry e = m_sEntries[i];
        while (m_sEntries[i / 2].key > e.key) {
            Set(i, m_sEntries[i / 2]);
            i /= 2;
        }
        Set(i, e);
    }
    // The entry after the last gets the largest key, so that a missing
    // right child never wins and the choice of the child needs no branch.
    void SiftDown(int i)
    {
        const Entry e = m_sEntries[i];
        const int n = m_iCount;
        m_sEntries[n + 1].key = static_cast<decltype(e.key)>(~static_cast<decltype(e.key)>(0));
        for (int c = 2 * i; c <= n; c = 2 * i) {
            c += m_sEntries[c + 1].key < m_sEntries[c].key ? 1 : 0;
            if (m_sEntries[c].key >= e.key)
                break;
            Set(i, m_sEntries[c]);
            i = c;
        }
        Set(i, e);
    }

    // Room for the entry after the last (see SiftDown).
    Entry m_sEntries[N + 2] = {};
    int m_iCount = 0;
    Places m_cPlaces;
};
