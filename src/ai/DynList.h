#pragma once
// The economy AI's one container: a singly linked list of owned,
// polymorphic entries that keeps a dense position in every entry (0 at the
// head) and a cursor on the entry appended last, so that a walk by
// position after appends starts at the tail. Lists stay short (tens of
// entries); every change renumbers the whole list.
class CDynListEntry {
public:
    CDynListEntry() = default;
    virtual ~CDynListEntry() = default;
    CDynListEntry(const CDynListEntry&) = delete;
    CDynListEntry& operator=(const CDynListEntry&) = delete;

    // The sort key; the position unless an entry class says otherwise.
    virtual double SortValue(int) const { return m_iPosition; }

    CDynListEntry* m_pNext = nullptr;
    int m_iPosition = 0;
};

class CDynList {
public:
    CDynList() = default;
    ~CDynList() { ClearDynList(); }
    CDynList(const CDynList&) = delete;
    CDynList& operator=(const CDynList&) = delete;

    // Destroys every entry, head to tail.
    void ClearDynList();
    // Appends and makes the entry the cursor; 1.
    int addElement(CDynListEntry* entry);
    // The entry takes position pos; at or beyond the count it is appended
    // as by addElement, otherwise the cursor stays.
    int insertElementAt(CDynListEntry* entry, int pos);
    CDynListEntry* elementAt(int pos) const;
    // Unlinks and destroys the entry at pos and clears the cursor; 0 when
    // no entry has that position.
    int delElement(int pos);
    // The same for this very entry; 0 when it is not in this list.
    int delElement(CDynListEntry* entry);
    // Renumbers from the head and recounts.
    void resize();
    // Ascending by SortValue, stable.
    void sort(int key);

    CDynListEntry* Head() const { return m_pHead; }
    CDynListEntry* Cursor() const { return m_pCursor; }
    int Count() const { return m_iCount; }

private:
    void Unlink(CDynListEntry* previous, CDynListEntry* entry);

    CDynListEntry* m_pHead = nullptr;
    int m_iCount = 0;
    CDynListEntry* m_pCursor = nullptr;
};
