#pragma once
// The layer classes of the world that only name a dense layer's use.
#include <cstdint>

#include "world/GfxMapElement.h"
#include "world/TMap.h"

// The landscape layer.
class CRenderMap : public TMap<T_GFX_MAP_ELEMENT> {
public:
    using TMap<T_GFX_MAP_ELEMENT>::TMap;
};

// The flags layer (bits of WorldFlags.h).
template <class T>
class TFlagMap : public TMap<T> {
public:
    using TMap<T>::TMap;
};

// The walk-wear layer: bits 0 to 2 the move-cost class, bits 3 to 7 the
// walk counter 0 to 31.
class CWalkCountMoveCostMap : public TMap<uint8_t> {
public:
    using TMap<uint8_t>::TMap;
};
