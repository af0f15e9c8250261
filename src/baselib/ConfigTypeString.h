#pragma once
// One entry of a define-name array: a value and its define name. The arrays
// are constant data; the store's define registry copies the names it needs.
#include <cstdint>

struct SConfigTypeString {
    int32_t m_iValue;
    const char* m_pszName;  // zero-terminated, never freed
};
