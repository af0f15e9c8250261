#pragma once
// A sparse world layer: per row a singly linked list sorted by ascending
// column, holding an entry only where the value differs from the default.
// Each row runs from a head node through its entries to a tail node whose
// column is the width, so every walk stops at the tail. Nodes come from one
// pool of fixed-size blocks shared by all sparse layers, never from the
// general heap; a row is only walked from its head to the column asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "baselib/TheAllocator.h"

template <class T>
class TSparseMap {
    static_assert(sizeof(T) == 1, "stored values are one byte");

public:
    struct TNode {
        uint32_t m_uColumn;
        TNode* m_pNext;
        T m_tValue;
    };

    // Stored record: value, three bytes of padding, column, row.
    static constexpr size_t kRecordBytes = 12;

    TSparseMap(uint32_t width, uint32_t height, T defaultValue = T())
        : m_uWidth(width), m_uHeight(height), m_tDefault(defaultValue)
    {
        Construct();
    }
    // Gives every node back to the shared pool, so that the pool does not
    // grow with every world built.
    virtual ~TSparseMap() { ReleaseRows(); }
    TSparseMap(const TSparseMap&) = delete;
    TSparseMap& operator=(const TSparseMap&) = delete;

    // Sizes the row table to the height; every row becomes empty.
    void Construct()
    {
        // Rows already made keep their head and tail: only the entries go,
        // and the rows after the last entry are not walked (an empty layer
        // is cleared often).
        if (!m_vRows.empty() && m_vRows.size() == m_uHeight) {
            for (size_t r = 0; m_uEntries != 0 && r < m_vRows.size(); ++r) {
                TNode* head = m_vRows[r];
                TNode* n = head->m_pNext;
                while (n->m_pNext) {
                    TNode* next = n->m_pNext;
                    Pool().Destroy(n);
                    --m_uEntries;
                    n = next;
                }
                head->m_pNext = n;
            }
            m_pLastVisited = nullptr;
            return;
        }
        ReleaseRows();
        m_vRows.assign(m_uHeight, nullptr);
        for (uint32_t r = 0; r < m_uHeight; ++r) {
            TNode* tail = NewNode(m_uWidth, m_tDefault, nullptr);
            m_vRows[r] = NewNode(m_uWidth, m_tDefault, tail);
        }
    }

    // Stores a value; an element outside the layer is left alone.
    void Set(uint32_t x, uint32_t row, const T& v)
    {
        if (x >= m_uWidth || row >= m_uHeight)
            return;
        TNode* prev = m_vRows[row];
        TNode* node = prev->m_pNext;
        while (node->m_uColumn < x) {
            prev = node;
            node = node->m_pNext;
        }
        if (node->m_uColumn == x) {
            if (v == m_tDefault) {
                prev->m_pNext = node->m_pNext;
                if (m_pLastVisited == node)
                    m_pLastVisited = nullptr;
                Pool().Destroy(node);
                --m_uEntries;
            } else {
                node->m_tValue = v;
            }
            return;
        }
        if (v == m_tDefault)
            return;
        prev->m_pNext = NewNode(x, v, node);
        ++m_uEntries;
    }

    // The value at an element, the default where the row holds no entry.
    T Get(uint32_t x, uint32_t row)
    {
        if (x >= m_uWidth || row >= m_uHeight)
            return m_tDefault;
        const TNode* node = m_vRows[row]->m_pNext;
        while (node->m_uColumn < x)
            node = node->m_pNext;
        m_pLastVisited = const_cast<TNode*>(node);
        return node->m_uColumn == x ? node->m_tValue : m_tDefault;
    }

    // One 12-byte record per entry, row by row and by ascending column,
    // then an end record whose value byte is 0.
    virtual int SaveMap(J6::CMapFile& file, int chunk)
    {
        std::vector<uint8_t> body((static_cast<size_t>(m_uEntries) + 1) * kRecordBytes, 0);
        size_t at = 0;
        for (uint32_t r = 0; r < m_uHeight; ++r) {
            for (const TNode* n = m_vRows[r]->m_pNext; n->m_pNext; n = n->m_pNext, at += kRecordBytes) {
                std::memcpy(&body[at], &n->m_tValue, 1);
                ByteOrder::PutLE32(&body[at + 4], n->m_uColumn);
                ByteOrder::PutLE32(&body[at + 8], r);
            }
        }
        file.SaveChunk(static_cast<unsigned short>(chunk), 0, static_cast<unsigned int>(body.size()), body.data());
        return 1;
    }

    // Replaces every entry by the records of the chunk. A missing chunk, a
    // length that is not whole records, a record outside the layer or a
    // chunk without its end record raises CJ6InvalidMapException; the layer
    // is then empty.
    virtual int LoadMap(J6::CMapFile& file, int chunk)
    {
        Construct();
        int param = 0, size = 0;
        const uint8_t* body = static_cast<const uint8_t*>(file.LoadChunk(static_cast<unsigned short>(chunk), 0, param, &size));
        if (!body)
            throw CJ6InvalidMapException();
        bool ended = false;
        bool bad = size < 0 || static_cast<size_t>(size) % kRecordBytes != 0;
        for (size_t at = 0; !bad && at + kRecordBytes <= static_cast<size_t>(size); at += kRecordBytes) {
            T v;
            std::memcpy(&v, body + at, 1);
            if (v == T()) {
                ended = true;
                break;
            }
            const uint32_t col = ByteOrder::GetLE32(body + at + 4);
            const uint32_t row = ByteOrder::GetLE32(body + at + 8);
            if (col >= m_uWidth || row >= m_uHeight)
                bad = true;
            else
                Set(col, row, v);
        }
        file.CloseChunk(static_cast<unsigned short>(chunk), 0);
        if (bad || !ended) {
            Construct();
            throw CJ6InvalidMapException();
        }
        return 1;
    }

    // Row-order reads of the renderer: select a row, then read columns of it.
    void SetCurrentRow(int row) { m_iCurrentRow = row; }
    T GetInCurrentRow(uint32_t x) { return m_iCurrentRow < 0 ? m_tDefault : Get(x, static_cast<uint32_t>(m_iCurrentRow)); }

    uint32_t Entries() const { return m_uEntries; }
    uint32_t Width() const { return m_uWidth; }
    uint32_t Height() const { return m_uHeight; }
    const T& Default() const { return m_tDefault; }

    // The pool of all sparse layers' nodes, made on first use and kept for
    // the life of the process (layers of static objects release into it at
    // exit).
    static TheAllocator<TNode>& Pool()
    {
        static TheAllocator<TNode>* s_pPool = new TheAllocator<TNode>(16);
        return *s_pPool;
    }

private:
    static TNode* NewNode(uint32_t column, const T& v, TNode* next) { return Pool().Create(TNode{column, next, v}); }

    void ReleaseRows()
    {
        for (TNode* n : m_vRows) {
            while (n) {
                TNode* next = n->m_pNext;
                Pool().Destroy(n);
                n = next;
            }
        }
        m_vRows.clear();
        m_uEntries = 0;
        m_pLastVisited = nullptr;
    }

    std::vector<TNode*> m_vRows;
    int32_t m_iCurrentRow = 0;
    uint32_t m_uWidth;
    uint32_t m_uHeight;
    uint32_t m_uEntries = 0;
    TNode* m_pLastVisited = nullptr;
    T m_tDefault;
};

// The icon layer of the world.
class CHelperObjMap : public TSparseMap<unsigned char> {
public:
    using TSparseMap<unsigned char>::TSparseMap;
};
