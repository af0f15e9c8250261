#pragma once
// n copies of one trivially copyable value from `to` on. The first is
// stored, the rest copied from the part already filled in doubling blocks:
// a long run costs a few block copies instead of a store per element, and
// under the address checker a few range checks instead of one per element.
#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
void FillCopies(T* to, std::size_t n, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "copied as bytes");
    if (n == 0)
        return;
    std::memcpy(static_cast<void*>(to), &value, sizeof(T));
    for (std::size_t done = 1; done < n;) {
        const std::size_t k = done < n - done ? done : n - done;
        std::memcpy(static_cast<void*>(to + done), to, k * sizeof(T));
        done += k;
    }
}
