#pragma once
// array: the runtime's growable array. Storage comes from the SWF allocator
// and grows to n + n/2 elements. Elements are moved by their bytes when the
// storage moves, so element types must not point into themselves (runtime
// types do not; std::string and friends must not be stored).
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#include "swf/swfrt_alloc.h"

namespace swfrt {

template <class T>
class array {
public:
    array() = default;
    explicit array(int size) { resize(size); }
    // Over storage the array does not own (e.g. room on the stack). It never
    // frees that storage; a list that outgrows it moves to owned storage.
    array(T* storage, int capacity) : m_buffer(storage), m_capacity(capacity), m_not_owned(true) {}
    array(const array& other) { *this = other; }
    ~array() { release_buffer(); }

    array& operator=(const array& other)
    {
        if (&other == this)
            return *this;
        resize(0);
        reserve_for(other.m_size);
        for (int i = 0; i < other.m_size; ++i)
            new (m_buffer + i) T(other.m_buffer[i]);
        m_size = other.m_size;
        return *this;
    }

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    bool is_empty() const { return m_size == 0; }
    bool owns_storage() const { return !m_not_owned; }

    T& operator[](int index)
    {
        assert(index >= 0 && index < m_size);
        return m_buffer[index];
    }
    const T& operator[](int index) const
    {
        assert(index >= 0 && index < m_size);
        return m_buffer[index];
    }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }

    T* begin() { return m_buffer; }
    T* end() { return m_buffer + m_size; }
    const T* begin() const { return m_buffer; }
    const T* end() const { return m_buffer + m_size; }

    void push_back(const T& value)
    {
        // value may live inside this array: copy it before the storage moves.
        if (m_size < m_capacity || !(&value >= m_buffer && &value < m_buffer + m_size)) {
            const int index = m_size;
            resize(m_size + 1);
            m_buffer[index] = value;
        } else {
            T copy(value);
            const int index = m_size;
            resize(m_size + 1);
            m_buffer[index] = copy;
        }
    }

    // resize(size() + 1) giving the new element: the same growth, without
    // the general resize's loops (text layout adds its glyphs this way).
    T& push_default()
    {
        if (m_size == m_capacity)
            reserve_for(grown_capacity(m_size + 1));
        new (m_buffer + m_size) T();
        return m_buffer[m_size++];
    }

    void pop_back()
    {
        assert(m_size > 0);
        if (m_size > 0)
            resize(m_size - 1);
    }

    // Inserts before index (0..size), shifting the following elements up.
    void insert(int index, const T& value)
    {
        assert(index >= 0 && index <= m_size);
        T copy(value);
        const int old_size = m_size;
        resize(old_size + 1);
        m_buffer[old_size].~T();
        std::memmove(static_cast<void*>(m_buffer + index + 1), static_cast<const void*>(m_buffer + index),
                     sizeof(T) * static_cast<size_t>(old_size - index));
        new (m_buffer + index) T(copy);
    }

    // Removes the element at index, shifting the following elements down.
    void remove(int index)
    {
        assert(index >= 0 && index < m_size);
        m_buffer[index].~T();
        std::memmove(static_cast<void*>(m_buffer + index), static_cast<const void*>(m_buffer + index + 1),
                     sizeof(T) * static_cast<size_t>(m_size - index - 1));
        --m_size;
    }

    void resize(int n)
    {
        if (n < 0)
            n = 0;
        for (int i = n; i < m_size; ++i)
            m_buffer[i].~T();
        if (n > m_capacity)
            reserve_for(grown_capacity(n));
        for (int i = m_size; i < n; ++i)
            new (m_buffer + i) T();
        m_size = n;
    }

    void reserve(int n)
    {
        if (m_not_owned)
            return;
        reserve_for(n);
    }

    void clear() { resize(0); }

    // Exchanges the elements without copying them; storage an array does
    // not own stays with it, so then the elements are copied.
    void swap(array& other)
    {
        if (&other == this)
            return;
        if (m_not_owned || other.m_not_owned) {
            const array mine(*this);
            *this = other;
            other = mine;
            return;
        }
        std::swap(m_buffer, other.m_buffer);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    void release_buffer()
    {
        resize(0);
        if (!m_not_owned) {
            swf_free(m_buffer);
            m_buffer = nullptr;
            m_capacity = 0;
        }
    }

private:
    static int grown_capacity(int n)
    {
        const long long wanted = static_cast<long long>(n) + n / 2;
        return wanted > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wanted);
    }

    static size_t bytes_for(int n)
    {
        const size_t bytes = sizeof(T) * static_cast<size_t>(n);
        if (bytes > kMaxArrayBytes)
            swf_alloc_checked(bytes);  // reports the request and stops
        return bytes;
    }

    static constexpr size_t kMaxArrayBytes = 0x7FFFFFF0u;

    // Sets the capacity to n elements, moving the elements by their bytes.
    void reserve_for(int n)
    {
        if (n < m_size) {
            for (int i = n; i < m_size; ++i)
                m_buffer[i].~T();
            m_size = n;
        }
        if (m_not_owned) {
            if (n <= m_capacity)
                return;
            // Outgrown storage that is not ours: continue in an owned block.
            T* block = static_cast<T*>(swf_alloc_checked(bytes_for(n)));
            if (m_size > 0)
                std::memcpy(static_cast<void*>(block), static_cast<const void*>(m_buffer),
                            sizeof(T) * static_cast<size_t>(m_size));
            m_buffer = block;
            m_capacity = n;
            m_not_owned = false;
            return;
        }
        if (n == m_capacity)
            return;
        if (n == 0) {
            swf_free(m_buffer);
            m_buffer = nullptr;
        } else {
            m_buffer = static_cast<T*>(SwfRealloc(m_buffer, static_cast<unsigned int>(bytes_for(n)),
                                                  static_cast<unsigned int>(bytes_for(m_capacity)), swf::MEMHINT_DEFAULT));
        }
        m_capacity = n;
    }

    T* m_buffer = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    bool m_not_owned = false;
};

} // namespace swfrt
