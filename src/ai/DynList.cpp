/*
 * Implements an owning linked list whose entries carry their own position. Each change relinks the
 * entries and then renumbers them through resize, and elementAt relies on those dense numbers.
 */
#include "ai/DynList.h"

void CDynList::ClearDynList()
{
    CDynListEntry* e = m_pHead;
    // The list already reads as empty while its entries are being destroyed.
    m_pHead = nullptr;
    m_pCursor = nullptr;
    m_iCount = 0;
    while (e) {
        CDynListEntry* next = e->m_pNext;
        delete e;
        e = next;
    }
}

void CDynList::resize()
{
    int n = 0;
    for (CDynListEntry* e = m_pHead; e; e = e->m_pNext)
        e->m_iPosition = n++;
    m_iCount = n;
}

int CDynList::addElement(CDynListEntry* entry)
{
    entry->m_pNext = nullptr;
    if (!m_pHead) {
        m_pHead = entry;
    } else {
        CDynListEntry* tail = m_pHead;
        while (tail->m_pNext)
            tail = tail->m_pNext;
        tail->m_pNext = entry;
    }
    m_pCursor = entry;
    resize();
    return 1;
}

int CDynList::insertElementAt(CDynListEntry* entry, int pos)
{
    if (pos >= m_iCount)
        return addElement(entry);
    if (pos <= 0) {
        entry->m_pNext = m_pHead;
        m_pHead = entry;
    } else {
        // Not null: pos lies between 1 and the count less 1, and positions are dense.
        CDynListEntry* before = elementAt(pos - 1);
        entry->m_pNext = before->m_pNext;
        before->m_pNext = entry;
    }
    resize();
    return 1;
}

CDynListEntry* CDynList::elementAt(int pos) const
{
    if (pos < 0)
        return nullptr;
    // The links run forward only, so the cursor helps just for positions at or behind it: with the
    // cursor at 7, position 8 takes one step and position 3 starts at the head.
    CDynListEntry* e = m_pCursor && m_pCursor->m_iPosition <= pos ? m_pCursor : m_pHead;
    while (e && e->m_iPosition != pos)
        e = e->m_pNext;
    return e;
}

void CDynList::Unlink(CDynListEntry* previous, CDynListEntry* entry)
{
    if (previous)
        previous->m_pNext = entry->m_pNext;
    else
        m_pHead = entry->m_pNext;
    delete entry;
    // The cursor may be the entry just destroyed.
    m_pCursor = nullptr;
    resize();
}

int CDynList::delElement(int pos)
{
    m_pCursor = nullptr;
    CDynListEntry* previous = nullptr;
    for (CDynListEntry* e = m_pHead; e; previous = e, e = e->m_pNext)
        if (e->m_iPosition == pos) {
            Unlink(previous, e);
            return 1;
        }
    return 0;
}

int CDynList::delElement(CDynListEntry* entry)
{
    // Matched by identity: an entry of another list must never take the
    // one at its position with it.
    CDynListEntry* previous = nullptr;
    for (CDynListEntry* e = m_pHead; e; previous = e, e = e->m_pNext)
        if (e == entry) {
            Unlink(previous, e);
            return 1;
        }
    return 0;
}

void CDynList::sort(int key)
{
    // A bubble sort by relinking: the lists hold tens of entries.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        CDynListEntry** link = &m_pHead;
        while (*link && (*link)->m_pNext) {
            CDynListEntry* a = *link;
            CDynListEntry* b = a->m_pNext;
            // The strict comparison leaves equal keys in their order, which makes the sort stable.
            if (b->SortValue(key) < a->SortValue(key)) {
                a->m_pNext = b->m_pNext;
                b->m_pNext = a;
                *link = b;
                swapped = true;
            }
            // After a swap this steps to the larger entry, which is compared on: 3, 1, 2 becomes
            // 1, 3, 2 and then 1, 2, 3 in one pass.
            link = &(*link)->m_pNext;
        }
    }
    // Positions change only now, since SortValue may read them during the passes.
    resize();
}
