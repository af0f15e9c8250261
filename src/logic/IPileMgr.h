#pragma once
// What the logic asks of the pile manager (the piles install it). Piles
// are named by their entity ids; an id that is no pile gets the neutral
// answer, as does every call while no pile manager is installed.
class IPileMgr {
public:
    virtual ~IPileMgr() = default;
    virtual void Clear() = 0;
    // Drops up to 8 goods as loose piles near (x, y); the goods placed.
    virtual int SearchSpaceForGoods(int x, int y, int good, int amount) = 0;

    // The pile of the offer list starting at first that holds free goods
    // and lies nearest to (x, y); 0 for none.
    virtual int GetNearestPile(int first, int x, int y) const { return 0; }
    // The nearest pile of the good offered in the player's sector at (x, y).
    virtual int GetNearestPileIDOfferGood(int player, int x, int y, int good) const { return 0; }
    // Reservations: n goods leave with the entity (observer target kind),
    // one good comes with it; false when the pile refuses the entity.
    virtual bool AttachAndIncAmountLeaving(int pile, int entity, int n, int target) { return false; }
    virtual bool AttachAndIncAmountComing(int pile, int entity) { return false; }
    // Takes back the entity's reservation.
    virtual void DetachEntity(int pile, int entity) {}
    // How much the pile wants goods: 64000 - 4000 coming - 8000 present.
    virtual int CalcUrgent(int pile) const { return 0; }
    // The element's sector changes: the pile joins a sector from none, leaves
    // every sector, or passes from one to another of its player.
    virtual void Occupied(int pile, int sector) {}
    virtual void SetFree(int pile, int sector) {}
    virtual void NotifyChangeEcoSector(int pile, int oldSector, int newSector) {}

    // What the spells ask. A new pile's id, 0 when none was made.
    virtual int AddPile(int x, int y, int good, int amount, int roleKind, int gfxVariant, int patchMode, int patchX,
                        int patchY)
    {
        return 0;
    }
    // The pile's good changed through its role; 0 when the role refuses.
    virtual int ChangeGoodTypeUnforseen(int pile, int good) { return 0; }
};

extern IPileMgr* g_pPileMgr;
