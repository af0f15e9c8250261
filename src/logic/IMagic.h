#pragma once
// The delayed spell cast of the magic (installed by the magic when built).
class IMagic {
public:
    virtual ~IMagic() = default;
    virtual void ExecuteCastSpell(int priestId, unsigned int param1, unsigned int param2) = 0;
};

extern IMagic* g_pMagic;
