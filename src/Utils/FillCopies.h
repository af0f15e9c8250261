#pragma once
// n copies of one trivially copyable value from `to` on. A short run is
// stored element by element; in a long one the first is stored and the rest
// copied from the part already filled in doubling blocks: a few block copies
// instead of a store per element, and under the address checker a few range
// checks instead of one per element.
#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
void FillCopies(T* to, std::size_t n, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "copied as bytes");
    constexpr std::size_t kShort = 8;
    if (n <= kShort) {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = value;
        return;
    }
    std::memcpy(static_cast<void*>(to), &value, sizeof(T));
    for (std::size_t done = 1; done < n;) {
        const std::size_t k = done < n - done ? done : n - done;
        std::memcpy(static_cast<void*>(to + done), to, k * sizeof(T));
        done += k;
    }
}
