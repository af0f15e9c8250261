#pragma once
// Keeps COwnerMap::m_sOwnerBits from the tiles: a tile of a new owner in a
// square sets his bit in the square and in the nine-square mask of it and
// its neighbours; the last tile of an owner leaving a square clears only
// the square's own bit (the nine-square masks wait for the next recount).
#include "Pathing/IOwnerMapNotices.h"

class COwnerMapEx : public IOwnerMapNotices {
public:
    void NotifyCreateTile(int position, int owner) override;
    void NotifyDeleteTile(int position, int owner) override;
    void CalculateOwnerBits() override;
};
