#pragma once
// Static configuration variables holding N signed 32-bit values inside the
// object. A configuration file changes them only with an array line of
// exactly N values; every SetValue is ignored. For example:
//   TStaticConfigIntArray<4u> g_cPriority("TransportPriority", "Wood", 1, 2, 3, 4);
// N = 3 (one value per AI difficulty level), 4 and 8 are in use.
#include <type_traits>

#include "baselib/ConfigStaticVar.h"

template <unsigned int N>
class TStaticConfigIntArrayBase : public CStaticConfigVar {
    static_assert(N >= 1 && N <= CConfigVar::kMaxValueCount, "array variables hold 1 to 255 values");

public:
    int* GetIntArray() override { return m_aValues; }
    const int* GetIntArray() const override { return m_aValues; }

    int operator[](unsigned int i) const { return m_aValues[i]; }
    static constexpr unsigned int Count() { return N; }

    int m_aValues[N];

protected:
    TStaticConfigIntArrayBase(const char* section, const char* key)
        : CStaticConfigVar(section, key, CFGVAR_INTARRAY, static_cast<int>(N)), m_aValues{} {}
};

template <unsigned int N>
class TStaticConfigIntArray : public TStaticConfigIntArrayBase<N> {
public:
    // Takes exactly N built-in values, in order.
    template <typename... T>
        requires(sizeof...(T) == N && (std::is_integral_v<T> && ...))
    TStaticConfigIntArray(const char* section, const char* key, T... values)
        : TStaticConfigIntArrayBase<N>(section, key)
    {
        int i = 0;
        ((this->m_aValues[i++] = static_cast<int>(values)), ...);
    }
};
