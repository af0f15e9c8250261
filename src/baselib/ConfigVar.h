#pragma once
// The root of every configuration variable: one typed value (or array) that
// the configuration store keeps under a section and a key. The variable
// itself does not know its section or key.
#include <cstdint>

#include "Utils/game_string.h"

enum T_CFGVAR_TYPE : uint8_t {
    CFGVAR_INT = 1,
    CFGVAR_INTARRAY = 2,
    CFGVAR_FLOAT = 3,
    CFGVAR_STRING = 4,
};

class CConfigVar {
public:
    // Arrays hold at most this many values (the count is one byte).
    static constexpr int kMaxValueCount = 255;

    virtual int GetIntValue() const { return 0; }
    virtual float GetFloatValue() const { return 0.0f; }
    virtual game_string GetStringValue() const { return game_string(); }
    virtual int* GetIntArray() { return nullptr; }
    virtual const int* GetIntArray() const { return nullptr; }
    virtual void SetValue(int) {}
    virtual void SetValue(float) {}
    virtual void SetValue(const char*) {}
    virtual void SetValue(const game_string&) {}
    virtual ~CConfigVar() = default;

    bool IsStatic() const { return m_bStatic != 0; }
    T_CFGVAR_TYPE GetType() const { return static_cast<T_CFGVAR_TYPE>(m_ucType); }
    int GetValueCount() const { return m_ucValueCount; }

    // Read directly by game code; set once by the constructors.
    uint8_t m_bStatic;       // 1: declared in code, never deleted by the store
    uint8_t m_ucType;        // a T_CFGVAR_TYPE
    uint8_t m_ucValueCount;  // 1 for scalars

protected:
    CConfigVar(bool isStatic, T_CFGVAR_TYPE type, int count)
        : m_bStatic(isStatic ? 1 : 0), m_ucType(type), m_ucValueCount(static_cast<uint8_t>(count)) {}
    CConfigVar(const CConfigVar&) = default;
    CConfigVar& operator=(const CConfigVar&) = default;
};
