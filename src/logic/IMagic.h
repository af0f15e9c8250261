#pragma once
// The magic as the map objects see it: the delayed half of a priest's
// cast, and the cast and range a priest asks for (installed by the magic
// when built).
#include <cstdint>

class IMagic {
public:
    virtual ~IMagic() = default;
    virtual void ExecuteCastSpell(int priestId, unsigned int param1, unsigned int param2) = 0;
    // Spell slot 0 to 7 of the player's race at (x, y) for the caster:
    // above 0 cast (flag 0x10000000: booked 12 ticks ahead), else refused
    // at no cost.
    int CastSpell(int player, int spell, int x, int y, uint32_t flags, int casterId)
    {
        return DoCastSpell(player, spell, x, y, flags, casterId);
    }
    // The hex distance a spell of the race reaches.
    int MagicGetSpellRange(int race, int spell) { return SpellRange(race, spell); }

protected:
    virtual int DoCastSpell(int player, int spell, int x, int y, uint32_t flags, int casterId) = 0;
    virtual int SpellRange(int race, int spell) = 0;
};

extern IMagic* g_pMagic;
