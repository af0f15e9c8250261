#pragma once
// Large arrays that are mostly zero (id layers of a map where few elements
// hold anything) take memory only for the pages that hold something: the
// system hands out fresh blocks as pages it has not backed yet, and a page
// that is only read, or written with zeros it already holds, stays so.
#include <cstddef>

// Copies n bytes. Every whole page of the destination whose source bytes are
// all zero is written only when it does not hold zeros already, so that a
// destination page nobody wrote before stays without memory. The result is
// that of memcpy; the ranges must not overlap.
void CopyLeavingZeroPages(void* dst, const void* src, size_t n);
// Sets n bytes to zero; whole pages that hold zeros already are not written.
void ClearLeavingZeroPages(void* dst, size_t n);
