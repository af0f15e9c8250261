/*
 * Collects the parts of an ActionScript 3 byte-code block in vectors and serialises them in one
 * pass. The adding calls hand out indices which later calls and the code bytes refer to: pool
 * entries count from 1, methods from 0. No bytes are produced until Block walks the vectors in the
 * order the format fixes, so the calls may come in any order that yields the indices they need.
 * Block leaves the writer unchanged, so more parts can be added and the block built again. DoABC
 * then wraps a finished block as a tag.
 */
#include "SwfAbcWriter.h"

#include <cstring>

namespace {

// A linear search that appends on a miss. The result is the position plus one because entry 0 of a
// pool is implicit: "a", "b", "a" give 1, 2, 1. Earlier indices stay valid since entries are only
// ever appended.
template <typename T>
int Find(std::vector<T>& pool, const T& value)
{
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i] == value)
            return static_cast<int>(i + 1);
    pool.push_back(value);
    return static_cast<int>(pool.size());
}

} // namespace

// Seven bits per byte, lowest group first, with the high bit set while more bytes follow: 300
// gives AC 02. The loop runs at least once, so 0 still takes one byte.
void CAbcWriter::U30(SwfBytes& out, uint32_t value)
{
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(byte);
    } while (value);
}

int CAbcWriter::String(const std::string& text)
{
    return Find(m_vStrings, text);
}

int CAbcWriter::Int(int32_t value)
{
    return Find(m_vInts, value);
}

int CAbcWriter::Double(double value)
{
    return Find(m_vDoubles, value);
}

// The name goes into the string pool first and its index becomes the multiname. The result counts
// multinames, not strings, so the two indices must not be mixed up.
int CAbcWriter::QName(const std::string& name)
{
    return Find(m_vQNames, String(name));
}

// Unlike the pools, equal methods are not merged: each call adds an entry, and its index starts at
// 0.
int CAbcWriter::Method(int paramCount, int flags)
{
    m_vMethods.push_back({paramCount, flags});
    return static_cast<int>(m_vMethods.size() - 1);
}

void CAbcWriter::Body(int method, int localCount, const SwfBytes& code, const std::vector<Trait>& traits)
{
    m_vBodies.push_back({method, localCount, code, traits});
}

void CAbcWriter::Class(int name, int superName, int iinit, int cinit, const std::vector<Trait>& instanceTraits,
                       const std::vector<Trait>& classTraits)
{
    m_vClasses.push_back({name, superName, iinit, cinit, instanceTraits, classTraits});
}

void CAbcWriter::Script(int init, const std::vector<Trait>& traits)
{
    m_vScripts.push_back({init, traits});
}

// The name is an index from String, not from QName.
void CAbcWriter::Metadata(int name)
{
    m_vMetadata.push_back(name);
}

void CAbcWriter::WriteTraits(SwfBytes& out, const std::vector<Trait>& traits)
{
    U30(out, static_cast<uint32_t>(traits.size()));
    for (const Trait& t : traits) {
        U30(out, t.name);
        // The metadata bit is derived from the list, so callers need not set it. It lies outside
        // the low four bits that select the layout below.
        const int kind = t.kind | (t.metadata.empty() ? 0 : 0x40);
        out.push_back(static_cast<uint8_t>(kind));
        switch (kind & 0x0F) {
        case 0:
        case 6:
            U30(out, t.first);
            U30(out, t.second);
            U30(out, t.valueIndex);
            // The kind byte exists only for a non-zero value index; writing it after a 0 would
            // shift everything that follows.
            if (t.valueIndex != 0)
                out.push_back(static_cast<uint8_t>(t.valueKind));
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            U30(out, t.first);
            U30(out, t.second);
            break;
        default:
            break;
        }
        if (kind & 0x40) {
            U30(out, static_cast<uint32_t>(t.metadata.size()));
            for (int m : t.metadata)
                U30(out, m);
        }
    }
}

SwfBytes CAbcWriter::Block() const
{
    SwfBytes out;
    auto u16 = [&](int v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(16);  // minor
    u16(46);  // major
    // A filled pool is written as its size plus one, counting the implicit entry 0, and an empty
    // one as 0. Three integers therefore give 4.
    auto count = [&](size_t n) { U30(out, n ? static_cast<uint32_t>(n + 1) : 0); };
    count(m_vInts.size());
    // Negative values are written as their 32-bit pattern: -1 becomes FF FF FF FF 0F.
    for (int32_t v : m_vInts)
        U30(out, static_cast<uint32_t>(v));
    count(0);  // unsigned integers
    count(m_vDoubles.size());
    for (double d : m_vDoubles) {
        uint8_t bytes[8];
        // The bytes are copied in host order, which matches the format on a little-endian machine.
        std::memcpy(bytes, &d, 8);
        out.insert(out.end(), bytes, bytes + 8);
    }
    count(m_vStrings.size());
    for (const std::string& s : m_vStrings) {
        U30(out, static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    count(0);  // namespaces
    count(0);  // namespace sets
    count(m_vQNames.size());
    for (int name : m_vQNames) {
        out.push_back(0x07);
        U30(out, 0);
        U30(out, name);
    }
    U30(out, static_cast<uint32_t>(m_vMethods.size()));
    for (const MethodInfo& m : m_vMethods) {
        U30(out, m.params);
        U30(out, 0);  // return type
        for (int i = 0; i < m.params; ++i)
            U30(out, 0);
        U30(out, 0);  // name
        out.push_back(static_cast<uint8_t>(m.flags));
        // This flag announces optional parameters: one default follows, with value index 0 and
        // kind 0.
        if (m.flags & 0x08) {
            U30(out, 1);
            U30(out, 0);
            out.push_back(0);
        }
        // With this flag a reader expects one name index per parameter, here 0 for each.
        if (m.flags & 0x80)
            for (int i = 0; i < m.params; ++i)
                U30(out, 0);
    }
    U30(out, static_cast<uint32_t>(m_vMetadata.size()));
    for (int name : m_vMetadata) {
        U30(out, name);
        U30(out, 0);
    }
    U30(out, static_cast<uint32_t>(m_vClasses.size()));
    for (const ClassInfo& c : m_vClasses) {
        U30(out, c.name);
        U30(out, c.superName);
        out.push_back(0);  // flags
        U30(out, 0);       // interfaces
        U30(out, c.iinit);
        WriteTraits(out, c.instanceTraits);
    }
    // The class halves follow after all instances and are matched to them by position, so both
    // loops must keep the same order.
    for (const ClassInfo& c : m_vClasses) {
        U30(out, c.cinit);
        WriteTraits(out, c.classTraits);
    }
    U30(out, static_cast<uint32_t>(m_vScripts.size()));
    for (const ScriptInfo& s : m_vScripts) {
        U30(out, s.init);
        WriteTraits(out, s.traits);
    }
    U30(out, static_cast<uint32_t>(m_vBodies.size()));
    for (const BodyInfo& b : m_vBodies) {
        U30(out, b.method);
        // The limits are fixed: code passed to Body must manage with two operand stack slots and,
        // by the scope depths 0 and 1 written below, one scope.
        U30(out, 2);  // max stack
        U30(out, b.locals);
        U30(out, 0);
        U30(out, 1);
        U30(out, static_cast<uint32_t>(b.code.size()));
        out.insert(out.end(), b.code.begin(), b.code.end());
        U30(out, 0);  // exceptions
        WriteTraits(out, b.traits);
    }
    return out;
}

namespace SwfAbc {

SwfBytes DoABC(const SwfBytes& block, const std::string& name, uint32_t flags)
{
    SwfBytes body;
    // The flags go out low byte first, so 1 becomes 01 00 00 00.
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<uint8_t>(flags >> (8 * i)));
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    body.insert(body.end(), block.begin(), block.end());
    return SwfTag(82, body, true);
}

} // namespace SwfAbc
