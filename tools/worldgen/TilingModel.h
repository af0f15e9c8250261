#pragma once
// A brute-force model of the tiling computed from the world layers alone:
// which elements form which tile in both tilings, the links between them,
// the sector and eco-sector groups and their sizes. Check() compares it
// with the tiling and names the first difference.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace worldgen {

class CTilingModel {
public:
    // Owners of the elements as the build saw them (layer 0 before Init).
    explicit CTilingModel(std::vector<uint8_t> owners) : m_vOwners(std::move(owners)) {}

    // The model of another world (or of this one built again): only the
    // working tables' memory is kept, so that a model checking one world
    // after another allocates nothing new for each.
    void Restart(std::vector<uint8_t> owners)
    {
        m_vOwners = std::move(owners);
        m_sScratch.typeInputs.clear();
    }

    // Empty when the tiling equals the model. With allowEmptyEcoSectors,
    // owned tiles may lack an eco-sector (when the economy had no id).
    std::string Check(bool allowEmptyEcoSectors = false) const;

    // The part of Check an element change at (x, y) can break where it
    // happened: in the squares holding an element within two steps of it,
    // the tiles of both tilings (elements, types, sizes, reference elements,
    // square lists, links), and the links of the tiles around those squares
    // that lead into them. Sectors, eco-sectors, counters and the tiles
    // elsewhere are left to Check.
    std::string CheckAround(int x, int y) const;

    // Taken from g_cWorld's tile layer 0 before the tiling is built.
    static std::vector<uint8_t> OwnersFromWorld();

private:
    // The check's working tables, kept between checks of one model so that
    // a check after every operation allocates nothing new.
    struct SScratch {
        struct SCarrier {
            int id, group, tile;
            long size;
            bool operator<(const SCarrier& o) const { return id != o.id ? id < o.id : tile < o.tile; }
        };
        std::vector<int64_t> types[2];
        std::vector<int> label, stack, size, id, ids, pos, stored;
        std::vector<size_t> adjacentFrom;
        std::vector<uint8_t> isTile, listed;
        std::vector<std::pair<int, int>> touching;
        std::vector<uint32_t> keys, keysSorted;
        std::vector<int> sectorParent, ecoParent, sectorOfGroup, ecoOfGroup;
        std::vector<SCarrier> sectorCarriers, ecoCarriers;
        // CheckAround's: the tiles of the squares it checks (marked in
        // isLocal, cleared again after each check).
        std::vector<int> local, touchingLocal;
        std::vector<uint32_t> keysLocal;
        std::vector<uint8_t> isLocal;
        // What the types table was computed from, per element: its
        // landscape, blocked bit and water bits (see TypeInputs).
        std::vector<uint32_t> typeInputs;
    };

    // The expected type words of element i in both tilings (-1: none).
    void ExpectedTypes(int i, int64_t& normal, int64_t& catapult) const;
    // Brings s.types up to date with the world: only elements whose inputs
    // changed since the last check, and those whose catapult test reads
    // them, are computed again.
    void UpdateTypes() const;
    std::string CheckSquare(int sx, int sy) const;

    std::vector<uint8_t> m_vOwners;
    mutable SScratch m_sScratch;
};

} // namespace worldgen
