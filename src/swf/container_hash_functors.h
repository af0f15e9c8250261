#pragma once
// The hash functions of the runtime's tables. They decide the slot order in
// which tables are enumerated, so they are part of the behaviour.
#include <cstdint>

#include "swf/container_string.h"

namespace swfrt {

// Integers and pointers: 5381, then for each byte of the key's storage from
// the last to the first, hash * 65599 + byte. (Pointer keys are 8 bytes here,
// so the order of pointer-keyed tables differs from a 32-bit build.)
template <class T>
struct fixed_size_hash {
    int operator()(const T& key) const
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&key);
        uint32_t h = 5381;
        for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
            h = h * 65599u + bytes[i];
        return static_cast<int>(h);
    }
};

// Case-sensitive strings: 5381, then for each byte from the last to the
// first, (hash * 33) XOR byte. Computed on every use.
template <class T>
struct string_hash_functor {
    int operator()(const T& key) const
    {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(key.c_str());
        uint32_t h = 5381;
        for (int i = key.length() - 1; i >= 0; --i)
            h = (h * 33u) ^ text[i];
        return static_cast<int>(h);
    }
};

// Case-insensitive keys: the key's cached get_hashi.
template <class T>
struct stringi_hash_functor {
    int operator()(const T& key) const { return key.get_hashi(); }
};

// The functor a table uses when none is named.
template <class T>
struct default_hash_functor {
    using type = fixed_size_hash<T>;
};
template <>
struct default_hash_functor<vx_string> {
    using type = string_hash_functor<vx_string>;
};
template <>
struct default_hash_functor<vx_stringi> {
    using type = stringi_hash_functor<vx_stringi>;
};

} // namespace swfrt
