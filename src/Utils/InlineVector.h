#pragma once
// A vector of at most N trivially copyable elements held inside its owner,
// for short lists of a fixed bound, where a heap block per list costs more
// to build and free than the list is ever used. Filling it with more than N
// elements keeps the first N.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

template <class T, size_t N>
class TInlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");
    static_assert(N <= 255, "the size is one byte");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    TInlineVector() = default;
    TInlineVector(std::initializer_list<T> init) { assign(init.begin(), init.end()); }

    static constexpr size_t capacity() { return N; }
    size_t size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    T* data() { return m_aData; }
    const T* data() const { return m_aData; }
    T* begin() { return m_aData; }
    T* end() { return m_aData + m_uSize; }
    const T* begin() const { return m_aData; }
    const T* end() const { return m_aData + m_uSize; }
    T& operator[](size_t i) { return m_aData[i]; }
    const T& operator[](size_t i) const { return m_aData[i]; }
    T& front() { return m_aData[0]; }
    const T& front() const { return m_aData[0]; }
    T& back() { return m_aData[m_uSize - 1]; }
    const T& back() const { return m_aData[m_uSize - 1]; }

    void clear() { m_uSize = 0; }
    void assign(size_t n, const T& v)
    {
        m_uSize = static_cast<uint8_t>(std::min(n, N));
        std::fill_n(m_aData, m_uSize, v);
    }
    template <class It>
        requires(!std::is_integral_v<It>)
    void assign(It first, It last)
    {
        m_uSize = 0;
        for (; first != last && m_uSize < N; ++first)
            m_aData[m_uSize++] = *first;
    }
    void push_back(const T& v)
    {
        if (m_uSize < N)
            m_aData[m_uSize++] = v;
    }

    bool operator==(const TInlineVector& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }
    friend bool operator==(const TInlineVector& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    uint8_t m_uSize = 0;
    T m_aData[N] = {};
};
