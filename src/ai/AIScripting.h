#pragma once
// The Lua table AI: ten constants and fifteen functions through which map
// scripts tune and steer the computer players. Init builds it in the game
// script manager's Lua state (once the state exists).
class CLua;

class IAIScripting {
public:
    virtual void Init() = 0;
    virtual void Load() {}
    virtual void Save() {}

protected:
    ~IAIScripting() = default;
};

class CAIScripting final : public IAIScripting {
public:
    void Init() override;
};

extern IAIScripting* g_pAIScripting;

// The default tuning rows, then the table AI in that state.
void ExportAIScriptTable(CLua& lua);

inline constexpr const char* kAIScriptTableName = "AI";
// The table's lists: 10 constants, 4 global and 11 player functions.
int AIScriptConstantCount();
int AIScriptFunctionCount();
