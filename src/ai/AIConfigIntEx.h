#pragma once
// The computer players' named tuning integers of configuration group "AI":
// single values, and three-level values (easy, normal, hard) that scripts
// override per player.
#include <climits>

#include "baselib/ConfigStaticIntArray.h"
#include "baselib/ConfigStaticVarInt.h"

inline constexpr const char* kAIConfigGroup = "AI";

class CAIConfigInt : public CStaticConfigVarInt {
public:
    CAIConfigInt(const char* key, int value) : CStaticConfigVarInt(kAIConfigGroup, key, value), m_pszKey(key) {}

    const char* Key() const { return m_pszKey; }

private:
    const char* m_pszKey;
};

class CAIConfigIntEx : public TStaticConfigIntArray<3u> {
public:
    // INT_MIN as the normal default: the easy one; as the hard default:
    // the normal one.
    CAIConfigIntEx(const char* key, int easy, int normal = INT_MIN, int hard = INT_MIN)
        : TStaticConfigIntArray<3u>(kAIConfigGroup, key, easy, normal == INT_MIN ? easy : normal,
                                    hard == INT_MIN ? (normal == INT_MIN ? easy : normal) : hard),
          m_pszKey(key)
    {
    }

    const char* Key() const { return m_pszKey; }

private:
    const char* m_pszKey;
};
