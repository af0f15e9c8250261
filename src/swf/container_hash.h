#pragma once
// hash: the runtime's hash table. One block of slots with the chains inside
// it (open addressing with chained entries); a capacity that is a power of
// two, at least 8, doubling when more than two thirds full, never shrinking.
// Enumeration runs in slot order, so the hash functions and the probing order
// below decide the order in which scripts see members.
//
// Keys and values are moved by their bytes when the table rebuilds or an
// entry makes room for a chain head, exactly as array moves its elements.
#include <cstddef>
#include <cstring>
#include <new>

#include "swf/container_hash_functors.h"
#include "swf/swfrt_alloc.h"

namespace swfrt {

template <class K, class V, class HashF = typename default_hash_functor<K>::type>
class hash {
public:
    struct entry {
        int next_in_chain;  // -2 empty slot, -1 end of chain, else next slot
        int hash_value;     // full hash of the key; -1 marks a deleted head
        K first;
        V second;

        bool is_empty() const { return next_in_chain == -2; }
        bool is_deleted_head() const { return next_in_chain != -2 && hash_value == -1; }
        bool is_live() const { return next_in_chain != -2 && hash_value != -1; }
    };

    template <class H, class E>
    class basic_iterator {
    public:
        basic_iterator(H* table, int index) : m_table(table), m_index(index) { skip(); }
        E& operator*() const { return m_table->entry_at(m_index); }
        E* operator->() const { return &m_table->entry_at(m_index); }
        basic_iterator& operator++()
        {
            ++m_index;
            skip();
            return *this;
        }
        bool operator==(const basic_iterator& o) const { return m_table == o.m_table && m_index == o.m_index; }
        bool operator!=(const basic_iterator& o) const { return !(*this == o); }
        int get_index() const { return m_index; }

    private:
        void skip()
        {
            const int n = m_table->slot_count();
            while (m_index < n && !m_table->entry_at(m_index).is_live())
                ++m_index;
            if (m_index >= n)
                m_index = n;
        }
        H* m_table;
        int m_index;
    };
    using iterator = basic_iterator<hash, entry>;
    using const_iterator = basic_iterator<const hash, const entry>;

    hash() = default;
    hash(const hash& other) { copy_from(other); }
    ~hash() { clear(); }
    hash& operator=(const hash& other)
    {
        if (&other != this) {
            clear();
            copy_from(other);
        }
        return *this;
    }

    // Inserts a new entry without looking for the key; use set for keys that
    // may be present.
    void add(const K& key, const V& value)
    {
        if (!m_table) {
            set_raw_capacity(8);
        } else if ((m_table->size_mask + 1) * 2 < m_table->entry_count * 3) {
            set_raw_capacity((m_table->size_mask + 1) * 2);
        }
        const int h = hash_of(key);
        const entry& natural = entry_at(h & m_table->size_mask);
        if (natural.is_live() && m_table->entry_count + m_table->deleted_heads >= m_table->size_mask + 1) {
            // Deleted heads have used up every free slot: rebuild without them.
            rebuild(m_table->size_mask + 1);
        }
        const int slot = place(m_table, h);
        entry& e = entry_at(slot);
        new (&e.first) K(key);
        new (&e.second) V(value);
    }

    void set(const K& key, const V& value)
    {
        const int index = find_index(key);
        if (index >= 0)
            entry_at(index).second = value;
        else
            add(key, value);
    }

    // True and the value copied out (when out is not null) for a known key.
    bool get(const K& key, V* out) const
    {
        const int index = find_index(key);
        if (index < 0)
            return false;
        if (out)
            *out = entry_at(index).second;
        return true;
    }

    V* get_ptr(const K& key)
    {
        const int index = find_index(key);
        return index < 0 ? nullptr : &entry_at(index).second;
    }

    iterator find(const K& key)
    {
        const int index = find_index(key);
        return index < 0 ? end() : iterator(this, index);
    }
    const_iterator find(const K& key) const
    {
        const int index = find_index(key);
        return index < 0 ? end() : const_iterator(this, index);
    }

    // The slot of the key's entry, or -1.
    int find_index(const K& key) const
    {
        if (!m_table)
            return -1;
        const int h = hash_of(key);
        int index = h & m_table->size_mask;
        const entry& head = entry_at(index);
        if (head.is_empty())
            return -1;
        if (head.is_live() && (head.hash_value & m_table->size_mask) != index)
            return -1;  // the slot belongs to another chain
        while (index != -1) {
            const entry& e = entry_at(index);
            if (e.hash_value == h && e.first == key)
                return index;
            index = e.next_in_chain;
        }
        return -1;
    }

    // Removes the key's entry. A chain head with successors stays in place as
    // a deleted head; the table never shrinks.
    void remove(const K& key)
    {
        const int slot = find_index(key);
        if (slot < 0)
            return;
        entry& e = entry_at(slot);
        const int natural = e.hash_value & m_table->size_mask;
        if (natural == slot) {
            destroy_payload(e);
            if (e.next_in_chain == -1) {
                e.next_in_chain = -2;
                e.hash_value = 0;
            } else {
                e.hash_value = -1;
                ++m_table->deleted_heads;
            }
        } else {
            int pred = natural;
            while (entry_at(pred).next_in_chain != slot)
                pred = entry_at(pred).next_in_chain;
            entry_at(pred).next_in_chain = e.next_in_chain;
            destroy_payload(e);
            e.next_in_chain = -2;
            e.hash_value = 0;
        }
        --m_table->entry_count;
    }

    void clear()
    {
        if (!m_table)
            return;
        const int n = m_table->size_mask + 1;
        for (int i = 0; i < n; ++i) {
            entry& e = entry_at(i);
            if (e.is_live())
                destroy_payload(e);
        }
        swf_free(m_table);
        m_table = nullptr;
    }

    // Rebuilds the table with room for n entries (a power of two, at least 8);
    // n of 0 or less clears it.
    void set_raw_capacity(int n)
    {
        if (n <= 0) {
            clear();
            return;
        }
        int capacity = 8;
        while (capacity < n && capacity < (1 << 29))
            capacity *= 2;
        if (m_table) {
            // At least one slot stays empty, or placing an entry would probe
            // for ever.
            while (capacity <= m_table->entry_count)
                capacity *= 2;
            if (m_table->size_mask + 1 == capacity)
                return;
        }
        rebuild(capacity);
    }

    int size() const { return m_table ? m_table->entry_count : 0; }
    bool is_empty() const { return size() == 0; }
    // Number of slots; 0 for a table without a block.
    int slot_count() const { return m_table ? m_table->size_mask + 1 : 0; }

    entry& entry_at(int slot) { return entries(m_table)[slot]; }
    const entry& entry_at(int slot) const { return entries(m_table)[slot]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, slot_count()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, slot_count()); }

private:
    struct table {
        int entry_count;
        int size_mask;
        int deleted_heads;
    };

    static constexpr size_t k_entries_offset = (sizeof(table) + alignof(entry) - 1) / alignof(entry) * alignof(entry);

    static entry* entries(table* t) { return reinterpret_cast<entry*>(reinterpret_cast<char*>(t) + k_entries_offset); }
    static const entry* entries(const table* t)
    {
        return reinterpret_cast<const entry*>(reinterpret_cast<const char*>(t) + k_entries_offset);
    }

    static int hash_of(const K& key)
    {
        const int h = HashF()(key);
        return h == -1 ? -32769 : h;  // -1 marks deleted heads
    }

    static table* new_table(int capacity)
    {
        table* t = static_cast<table*>(swf_alloc_checked(k_entries_offset + sizeof(entry) * static_cast<size_t>(capacity)));
        t->entry_count = 0;
        t->size_mask = capacity - 1;
        t->deleted_heads = 0;
        entry* e = entries(t);
        for (int i = 0; i < capacity; ++i) {
            e[i].next_in_chain = -2;
            e[i].hash_value = 0;
        }
        return t;
    }

    static void destroy_payload(entry& e)
    {
        e.first.~K();
        e.second.~V();
    }

    // Claims the slot for a new entry of hash h, moving an occupant out of
    // the way; returns the slot, whose key and value the caller constructs.
    static int place(table* t, int h)
    {
        entry* e = entries(t);
        const int mask = t->size_mask;
        ++t->entry_count;
        const int i = h & mask;
        if (e[i].is_empty()) {
            e[i].next_in_chain = -1;
            e[i].hash_value = h;
            return i;
        }
        if (e[i].is_deleted_head()) {
            --t->deleted_heads;
            e[i].hash_value = h;
            return i;
        }
        int f = i;
        do
            f = (f + 1) & mask;
        while (!e[f].is_empty());
        const int natural = e[i].hash_value & mask;
        if (natural == i) {
            // The new entry heads the chain; the old head becomes second.
            std::memcpy(static_cast<void*>(&e[f]), static_cast<const void*>(&e[i]), sizeof(entry));
            e[i].next_in_chain = f;
            e[i].hash_value = h;
        } else {
            // The occupant belongs to another chain: move it and relink.
            int pred = natural;
            while (e[pred].next_in_chain != i)
                pred = e[pred].next_in_chain;
            std::memcpy(static_cast<void*>(&e[f]), static_cast<const void*>(&e[i]), sizeof(entry));
            e[pred].next_in_chain = f;
            e[i].next_in_chain = -1;
            e[i].hash_value = h;
        }
        return i;
    }

    void rebuild(int capacity)
    {
        table* fresh = new_table(capacity);
        if (m_table) {
            const int n = m_table->size_mask + 1;
            entry* old = entries(m_table);
            entry* now = entries(fresh);
            for (int i = 0; i < n; ++i) {
                if (!old[i].is_live())
                    continue;
                const int slot = place(fresh, old[i].hash_value);
                std::memcpy(static_cast<void*>(&now[slot].first), static_cast<const void*>(&old[i].first), sizeof(K));
                std::memcpy(static_cast<void*>(&now[slot].second), static_cast<const void*>(&old[i].second), sizeof(V));
            }
            swf_free(m_table);
        }
        m_table = fresh;
    }

    void copy_from(const hash& other)
    {
        if (!other.m_table)
            return;
        const int n = other.m_table->size_mask + 1;
        m_table = new_table(n);
        m_table->entry_count = other.m_table->entry_count;
        m_table->deleted_heads = other.m_table->deleted_heads;
        for (int i = 0; i < n; ++i) {
            const entry& src = other.entry_at(i);
            entry& dst = entry_at(i);
            dst.next_in_chain = src.next_in_chain;
            dst.hash_value = src.hash_value;
            if (src.is_live()) {
                new (&dst.first) K(src.first);
                new (&dst.second) V(src.second);
            }
        }
    }

    table* m_table = nullptr;
};

// Tables keyed by case-insensitive and by case-sensitive strings.
template <class V>
using stringi_hash = hash<vx_stringi, V, stringi_hash_functor<vx_stringi>>;
template <class V>
using string_hash = hash<vx_string, V, string_hash_functor<vx_string>>;

} // namespace swfrt
