/*
 * Both functions split the destination at its own 4096-byte page boundaries into a partial head,
 * whole pages and a partial tail. Head and tail are written unconditionally. A whole page that
 * must end up zero is first read with AllZero and written only if it holds some other byte.
 */
#include "Utils/ZeroPages.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uintptr_t kPage = 4096;

bool AllZero(const unsigned char* p, size_t n)
{
    // Word by word; the source of a copy need not be word-aligned, which
    // the copy into a word allows.
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (w != 0)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

} // namespace

void CopyLeavingZeroPages(void* dst, const void* src, size_t n)
{
    if (n == 0)
        return;
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    // The partial pages at both ends are copied as they are.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(d);
    // Bytes up to the next page boundary: an address 4000 bytes into a page gives 96, and an
    // aligned one gives 0 because of the outer modulo.
    size_t head = static_cast<size_t>((kPage - begin % kPage) % kPage);
    if (head > n)
        head = n;
    std::memcpy(d, s, head);
    size_t at = head;
    for (; at + kPage <= n; at += kPage) {
        if (!AllZero(s + at, kPage))
            std::memcpy(d + at, s + at, kPage);
        else if (!AllZero(d + at, kPage))
            std::memset(d + at, 0, kPage);
    }
    // Less than one page is left here, or nothing when the head already covered all n bytes.
    std::memcpy(d + at, s + at, n - at);
}

void ClearLeavingZeroPages(void* dst, size_t n)
{
    if (n == 0)
        return;
    auto* d = static_cast<unsigned char*>(dst);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(d);
    size_t head = static_cast<size_t>((kPage - begin % kPage) % kPage);
    if (head > n)
        head = n;
    std::memset(d, 0, head);
    size_t at = head;
    for (; at + kPage <= n; at += kPage)
        if (!AllZero(d + at, kPage))
            std::memset(d + at, 0, kPage);
    std::memset(d + at, 0, n - at);
}
