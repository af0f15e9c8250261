/*
 * Rebuilds saved objects by class id and reads and writes the plain values they consist of. Store
 * writes an object's id; New reads it back, looks up the factory registered for it and passes on
 * the chunk, now standing just after the id. A class therefore has to be registered before its
 * objects are loaded. The LOAD functions for numbers share LoadRaw, which fixes the byte order
 * whatever the machine's own.
 */
#include "baselib/Persistence.h"

#include <bit>
#include <map>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/J6Serial.h"

uint32_t CPersistence::m_iClassID = 0;
// Starts at 1, since a wanted id of 0 asks RegisterClassWhithId for an automatic one.
uint32_t CPersistence::m_iNextClassID = 1;

namespace {

// Built on first use: factories may be installed during static
// initialisation of other libraries. The ids handed out are small and
// looked up once per loaded object: those index a table directly.
struct SFactories {
    static constexpr uint32_t kDirect = 1024;
    std::vector<CPersistence::Factory> direct = std::vector<CPersistence::Factory>(kDirect, nullptr);
    std::map<uint32_t, CPersistence::Factory> others;
};

SFactories& VirtualConstructor()
{
    // Not deleted, so the table can still be used while static objects are being destroyed.
    static auto* s_pFactories = new SFactories();
    return *s_pFactories;
}

// Stored values are little-endian; floating-point ones are their IEEE bits.
template <class T>
T LoadRaw(IJ6Chunk& c)
{
    uint8_t b[sizeof(T)];
    c.Load(b, sizeof b);
    if constexpr (sizeof(T) == 1) {
        return static_cast<T>(b[0]);
    } else if constexpr (sizeof(T) == 2) {
        return static_cast<T>(ByteOrder::GetLE16(b));
    } else if constexpr (sizeof(T) == 4) {
        // The bits are kept, not converted: bytes 00 00 80 3F read as a float give 1.0, as a
        // uint32_t 1065353216.
        return std::bit_cast<T>(ByteOrder::GetLE32(b));
    } else {
        static_assert(sizeof(T) == 8);
        return std::bit_cast<T>(ByteOrder::GetLE64(b));
    }
}

} // namespace

void CPersistence::Store(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(ClassID());
}

// An id without a factory throws BadClassID, with the id already consumed from the chunk.
CPersistence* CPersistence::New(IJ6Chunk& chunk)
{
    const uint32_t id = chunk.LoadUnsigned32();
    Factory f = FactoryOf(id);
    if (!f)
        throw BadClassID();
    return f(chunk);
}

CPersistence* CPersistence::New_HACK_VERSION(IJ6Chunk& chunk)
{
    // The value is ignored, but the read is needed to move the chunk on to the data the factory
    // gets.
    chunk.LoadUnsigned32();  // whatever it holds
    Factory f = FactoryOf(73);  // CSquadLeaderRole
    if (!f)
        throw BadClassID();
    return f(chunk);
}

// Automatic ids count up in order of registration, so ids in saved data fit only while that order
// stays the same. A wanted id does not move the counter, and registering an id again replaces its
// factory.
void CPersistence::RegisterClassWhithId(uint32_t& id, Factory factory, uint32_t wanted)
{
    if (wanted == 0)
        id = m_iNextClassID++;
    else
        id = wanted;
    SFactories& f = VirtualConstructor();
    if (id < SFactories::kDirect)
        f.direct[id] = factory;
    else
        f.others[id] = factory;
}

// Null for an unknown id in both ranges: unused table entries start as null, and larger ids are
// searched in the map.
CPersistence::Factory CPersistence::FactoryOf(uint32_t id)
{
    const SFactories& f = VirtualConstructor();
    if (id < SFactories::kDirect)
        return f.direct[id];
    auto it = f.others.find(id);
    return it == f.others.end() ? nullptr : it->second;
}

uint8_t CPersistence::LOAD_UINT8(IJ6Chunk& c) { return LoadRaw<uint8_t>(c); }
int8_t CPersistence::LOAD_INT8(IJ6Chunk& c) { return LoadRaw<int8_t>(c); }
char CPersistence::LOAD_char(IJ6Chunk& c) { return LoadRaw<char>(c); }
// Read as a byte and compared, so any nonzero value counts as true.
bool CPersistence::LOAD_bool(IJ6Chunk& c) { return LoadRaw<uint8_t>(c) != 0; }
uint16_t CPersistence::LOAD_UINT16(IJ6Chunk& c) { return LoadRaw<uint16_t>(c); }
int16_t CPersistence::LOAD_INT16(IJ6Chunk& c) { return LoadRaw<int16_t>(c); }
uint32_t CPersistence::LOAD_UINT32(IJ6Chunk& c) { return LoadRaw<uint32_t>(c); }
int32_t CPersistence::LOAD_INT32(IJ6Chunk& c) { return LoadRaw<int32_t>(c); }
uint32_t CPersistence::LOAD_ID(IJ6Chunk& c) { return LoadRaw<uint32_t>(c); }
float CPersistence::LOAD_FLOAT32(IJ6Chunk& c) { return LoadRaw<float>(c); }
double CPersistence::LOAD_FLOAT64(IJ6Chunk& c) { return LoadRaw<double>(c); }

game_string CPersistence::LOAD_CStr(IJ6Chunk& c)
{
    game_string s;
    Serial::SerializeIn(c, s);
    return s;
}

void CPersistence::SAVE_UINT8(IJ6Chunk& c, uint8_t v) { c.Save(&v, 1); }
void CPersistence::SAVE_INT8(IJ6Chunk& c, int8_t v) { c.Save(&v, 1); }

void CPersistence::SAVE_UINT16(IJ6Chunk& c, uint16_t v)
{
    uint8_t b[2];
    ByteOrder::PutLE16(b, v);
    c.Save(b, 2);
}

// The cast keeps the bit pattern: -2 becomes 65534, stored as FE FF, and LOAD_INT16 turns it back
// into -2.
void CPersistence::SAVE_INT16(IJ6Chunk& c, int16_t v) { SAVE_UINT16(c, static_cast<uint16_t>(v)); }
void CPersistence::SAVE_UINT32(IJ6Chunk& c, uint32_t v) { c.SaveUnsigned32(v); }
void CPersistence::SAVE_INT32(IJ6Chunk& c, int32_t v) { c.SaveUnsigned32(static_cast<uint32_t>(v)); }
