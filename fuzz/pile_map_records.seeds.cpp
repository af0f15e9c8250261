// Seeds for pile_map_records: the generated start piles, and records that
// must be skipped (goods 0 and 38, amount 9, off the map, a taken element,
// an empty loose pile, land outside every sector).
#include <vector>

#include "mapobjects/PileTypes.h"
#include "mapwriter/MapPileWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    using mapwriter::SMapPile;
    SeedWriter w(argc, argv);
    w.Add("start_piles", mapwriter::MapPileBody(mapwriter::StartPiles(16, 16)));
    w.Add("skipped", mapwriter::MapPileBody({
                         {10, 10, GOOD_BOARD, 5, SMapPile::kStorage, 0},
                         {10, 10, GOOD_STONE, 5, SMapPile::kStorage, 0},
                         {11, 10, GOOD_NO_GOOD, 5, SMapPile::kStorage, 0},
                         {12, 10, GOOD_TYPE_COUNT, 5, SMapPile::kLoose, 0},
                         {13, 10, GOOD_BOARD, 9, SMapPile::kStorage, 0},
                         {64, 10, GOOD_BOARD, 3, SMapPile::kStorage, 0},
                         {10, 0xFFFF, GOOD_BOARD, 3, SMapPile::kLoose, 0},
                         {14, 10, GOOD_BOARD, 0, SMapPile::kLoose, 0},
                         {15, 62, GOOD_LOG, 4, SMapPile::kLoose, 0},
                         {16, 62, GOOD_LOG, 4, SMapPile::kStorage, 7},
                     }));
    return w.Finish();
}
