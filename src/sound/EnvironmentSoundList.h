#pragma once
// The environment sounds played so far: a sound id at a map element with
// its handle. An entry stays after its sound has ended, so the same id at
// the same place is not played again until the list is emptied. Entries keep
// their order; an index finds the first entry of an id and place, and the
// first of a handle, without walking the list.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CEnvironmentSoundList {
public:
    struct SEnvironmentSound {
        unsigned int m_uiHandle;
        int m_iSoundId;
        int m_iX;
        int m_iY;
    };

    // The handle of the first entry with this id and place, 0 when none.
    unsigned int Find(int id, int x, int y) const;
    void Add(unsigned int handle, int id, int x, int y);
    // Moves the first entry with the handle; false when none has it.
    bool Move(unsigned int handle, int x, int y);
    void Clear();
    size_t Size() const { return m_vEntries.size(); }
    const SEnvironmentSound& At(size_t i) const { return m_vEntries[i]; }

private:
    struct SPlace {
        int id;
        int x;
        int y;
        bool operator==(const SPlace& o) const { return id == o.id && x == o.x && y == o.y; }
    };
    struct SPlaceHash {
        size_t operator()(const SPlace& p) const
        {
            uint64_t h = static_cast<uint32_t>(p.x) * 0x9E3779B97F4A7C15ull;
            h ^= (static_cast<uint64_t>(static_cast<uint32_t>(p.y)) << 7) * 0xC2B2AE3D27D4EB4Full;
            h ^= static_cast<uint64_t>(static_cast<uint32_t>(p.id)) * 0x165667B19E3779F9ull;
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };

    void Unindex(const SPlace& place, uint32_t entry);
    void Index(const SPlace& place, uint32_t entry);

    std::vector<SEnvironmentSound> m_vEntries;
    // Per place the entries that have it, ascending (more than one only
    // after moves).
    std::unordered_map<SPlace, std::vector<uint32_t>, SPlaceHash> m_mPlaces;
    // Per handle its first entry; an entry's handle never changes.
    std::unordered_map<unsigned int, uint32_t> m_mFirstOfHandle;
};
