#pragma once
// What the units, their roles and their manager read of the world around a
// unit: the player's race, the game random, the sector under an element and
// the map-object layer. Every read tests the element against the map first;
// an element off the map matches nothing.
#include <cstdint>

class CEcoSector;
class IEntity;

namespace HomlingWorld {

int RaceOfPlayer(int player);
// The next game random value (state>>16); 0 without game data.
uint32_t Random();
bool IsOnMap(int x, int y);
// The element index, -1 off the map or without layers.
int Index(int x, int y);
int IndexOf(int packed);
// The eco-sector id of the element's land tile; 0 none.
int SectorIdAt(int index);
// The eco sector of the element's land tile, or null.
CEcoSector* SectorAt(int index);
// The same, only when it belongs to the player.
CEcoSector* OwnSectorAt(int index, int player);
int OwnerAt(int index);
// Writes the id into the map-object layer (nothing off the map).
void SetLayer(int index, int id);
// Empties the element when it still holds the id.
void ClearLayer(int index, int id);
int LayerAt(int index);
uint8_t FlagsAt(int index);
// The id as an entity of the kind, or null.
IEntity* EntityOfKind(int id, int kind);

} // namespace HomlingWorld
