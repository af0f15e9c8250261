#pragma once
// A cursor over the buildings of a set of players (bit p - 1 for player p)
// and a range of types: player by player, type by type, each type's list
// in order. It skips buildings that are being deleted, except a list head
// that First hands out as it stands.
#include <cstdint>

class IJ6Chunk;

class CGenericBuildingIterator {
public:
    // 1 when the mask holds a player 1 to 8; a last type 0 means the first.
    int Init(int playerMask, int firstType, int lastType);
    int FirstBuilding();
    int NextBuilding();
    int NextBuildingIfCurrentIsNotValid();
    int NextBuildingOrFirstIfCurrentIsEndOfList();

    int CurrentPlayer() const { return m_iCurrentPlayer; }
    int CurrentType() const { return m_iCurrentType; }
    int CurrentId() const { return m_iCurrentId; }

    // The cursor (player, type, id) of a saved game, so a loaded one goes
    // on where the unbroken one stood; the set comes from Init. The load
    // raises CJ6InvalidMapException on a player outside the set, a type
    // outside the range or an id no entity can have.
    void SaveCursor(IJ6Chunk& chunk) const;
    void LoadCursor(IJ6Chunk& chunk);

private:
    // From the id (0: the head of the next type's list) to the next
    // building that is not dying.
    int Advance(int id);

    int32_t m_iPlayerMask = 0;
    int32_t m_iFirstPlayer = 0;
    int32_t m_iLastPlayer = 0;
    int32_t m_iCurrentPlayer = 0;
    int32_t m_iCurrentPlayerBit = 0;
    int32_t m_iCurrentType = 0;
    int32_t m_iCurrentId = 0;
    int32_t m_iFirstType = 0;
    int32_t m_iLastType = 0;
};
