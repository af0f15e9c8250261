/*
 * Parses a byte-code block in one forward pass over the tag and answers index lookups in the
 * resulting pools. abc_def::read takes the constant pools first, then methods, metadata,
 * instances, classes, scripts and bodies. The sections carry no offsets, so each reader must
 * consume exactly its own bytes or everything after it is misread. Methods are created early and
 * receive their bodies at the end through their index in m_method. Counts pass through
 * bounded_count, and a reader that finds no bytes left returns false, which ends the pass with the
 * earlier entries kept.
 */
#include "swf/abc_def.h"

#include "swf/as_3_function.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

namespace {

bool has_bytes(stream* in)
{
    return in->get_position() < in->get_tag_end_position();
}

// The value is handled as a signed int. One that comes out negative is treated as a count of 0 by
// bounded_count and as out of range by the pool getters.
int u30(stream* in)
{
    return in->read_vu32();
}

// A list of count u30 values.
bool read_list(stream* in, const abc_def* block, array<int>* out)
{
    const int count = block->bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i)
        out->push_back(u30(in));
    // Tells whether bytes remain after the list, so a list that ends exactly with the tag also
    // gives false. The callers here ignore the result.
    return has_bytes(in) || count == 0;
}

bool read_traits(stream* in, abc_def* block, array<traits_info>* out)
{
    const int count = block->bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        traits_info trait;
        // Traits read before the stream ran out stay in the output even though the call fails.
        if (!trait.read(in, block))
            return false;
        out->push_back(trait);
    }
    return true;
}

const vx_string s_empty;

} // namespace

// The kind decides which fields follow, so a field read for the wrong kind would shift the rest of
// the block. Remaining bytes are checked once, before the name.
bool traits_info::read(stream* in, abc_def* block)
{
    if (!has_bytes(in))
        return false;
    m_name = u30(in);
    const int kind = in->read_u8();
    // One byte holds both values: 0x46 gives kind 6, a constant, and attribute 4, which announces
    // a metadata list.
    m_kind = static_cast<uint8_t>(kind & 0x0F);
    m_attr = static_cast<uint8_t>(kind >> 4);
    switch (m_kind) {
    case TRAIT_SLOT:
    case TRAIT_CONST:
        m_slot_id = u30(in);
        m_index = u30(in);
        m_vindex = u30(in);
        // The kind byte exists only when there is a value; reading it for index 0 would eat the
        // first byte of what follows.
        if (m_vindex != 0)
            m_vkind = in->read_u8();
        break;
    case TRAIT_METHOD:
    case TRAIT_GETTER:
    case TRAIT_SETTER:
    case TRAIT_CLASS:
    case TRAIT_FUNCTION:
        m_slot_id = u30(in);
        m_index = u30(in);
        break;
    default:
        break;
    }
    if (m_attr & ATTR_METADATA)
        read_list(in, block, &m_metadata);
    return true;
}

void except_info::read(stream* in)
{
    m_from = u30(in);
    m_to = u30(in);
    m_target = u30(in);
    m_exc_type = u30(in);
    m_var_name = u30(in);
}

bool instance_info::read(stream* in, abc_def* block)
{
    if (!has_bytes(in))
        return false;
    m_name = u30(in);
    m_super_name = u30(in);
    m_flags = in->read_u8();
    // The protected namespace is present in the stream only when this flag is set.
    if (m_flags & CLASS_PROTECTED_NS)
        m_protected_ns = u30(in);
    read_list(in, block, &m_interfaces);
    m_iinit = u30(in);
    return read_traits(in, block, &m_traits);
}

bool class_info::read(stream* in, abc_def* block)
{
    if (!has_bytes(in))
        return false;
    m_init = u30(in);
    return read_traits(in, block, &m_traits);
}

abc_def::abc_def(player* owner) : m_player(owner)
{
}

abc_def::~abc_def()
{
    clear();
}

void abc_def::clear()
{
    m_method.clear();
}

// An entry takes at least one byte, so a count above the bytes left cannot be real: 1000000 with
// 40 bytes left becomes 40. Negative counts and an exhausted tag give 0. The cut is not reported;
// callers notice it when the bytes run out.
int abc_def::bounded_count(stream* in, int count) const
{
    const int left = in->get_tag_end_position() - in->get_position();
    if (count < 0 || left <= 0)
        return 0;
    return count < left ? count : left;
}

int abc_def::get_integer(int index) const
{
    return index > 0 && index < m_integer.size() ? m_integer[index] : 0;
}

uint32_t abc_def::get_uinteger(int index) const
{
    return index > 0 && index < m_uinteger.size() ? m_uinteger[index] : 0;
}

double abc_def::get_double(int index) const
{
    return index > 0 && index < m_double.size() ? m_double[index] : 0.0;
}

const vx_string& abc_def::get_string(int index) const
{
    // Both results are references, one into the pool and one to a constant that lives as long as
    // the program, so nothing temporary is returned.
    return index > 0 && index < m_string.size() ? m_string[index] : s_empty;
}

const vx_string& abc_def::get_multiname_name(int index) const
{
    // Goes from the multiname to its name index and then to the string pool. Kinds without a
    // stored name, such as 0x1B, keep index 0 and so give the empty string.
    return index > 0 && index < m_multiname.size() ? get_string(m_multiname[index].m_name) : s_empty;
}

// The pools follow each other in a fixed order. A count includes the implicit entry: 3 means two
// stored values and an array of size 3, so file indices can be used directly. A count of 0 leaves
// the array empty, and the getters still return their default.
bool abc_def::read_cpool(stream* in)
{
    // Entry 0 of every pool is implicit; a count of 0 or 1 reads nothing.
    int count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            m_integer.push_back(0);
            continue;
        }
        m_integer.push_back(u30(in));
    }
    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i)
        m_uinteger.push_back(i == 0 ? 0u : static_cast<uint32_t>(u30(in)));
    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i)
        m_double.push_back(i == 0 ? 0.0 : in->read_double());
    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        vx_string text;
        if (i > 0) {
            // The length is bounded as well, so a damaged one cannot reach past the end of the
            // tag.
            const int length = bounded_count(in, u30(in));
            in->read_string_with_length(length, &text);
        }
        m_string.push_back(text);
    }
    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        namespac ns;
        if (i > 0) {
            ns.m_kind = in->read_u8();
            ns.m_name = u30(in);
        }
        m_namespace.push_back(ns);
    }
    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        array<int> set;
        if (i > 0)
            read_list(in, this, &set);
        m_ns_set.push_back(set);
    }
    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        multiname name;
        if (i > 0) {
            name.m_kind = in->read_u8();
            switch (name.m_kind) {
            case 0x07:  // QName, QNameA
            case 0x0D:
                name.m_ns = u30(in);
                name.m_name = u30(in);
                break;
            case 0x0F:  // RTQName, RTQNameA: the name only
            case 0x10:
                name.m_name = u30(in);
                break;
            case 0x09:  // Multiname, MultinameA
            case 0x0E:
                name.m_name = u30(in);
                name.m_ns_set = u30(in);
                break;
            case 0x1B:  // MultinameL, MultinameLA
            case 0x1C:
                name.m_ns_set = u30(in);
                break;
            case 0x1D: {  // a type name with its parameters, read past
                u30(in);
                array<int> params;
                read_list(in, this, &params);
                break;
            }
            default:
                break;
            }
        }
        m_multiname.push_back(name);
    }
    // A method count has to follow the pools, so a tag that ends here is treated as cut short.
    return has_bytes(in);
}

bool abc_def::read(stream* in, movie_definition_sub* def)
{
    in->read_u16();  // minor version
    in->read_u16();  // major version
    if (!read_cpool(in))
        return false;
    // Without a movie definition, the player given to the constructor is used.
    player* owner = def ? def->get_player() : m_player.get_ptr();

    int count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        smart_ptr<as_3_function> method(new (swf::MEMHINT_DEFAULT) as_3_function(this, i, owner));
        method->read(in, this);
        m_method.push_back(method);
    }

    // Metadata: a name and key/value pairs each, read past.
    m_metadata_count = bounded_count(in, u30(in));
    // Nothing is stored, but the values must be consumed to reach the instances.
    for (int i = 0; i < m_metadata_count; ++i) {
        u30(in);
        const int items = bounded_count(in, u30(in));
        for (int k = 0; k < items * 2; ++k)
            u30(in);
    }

    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        instance_info instance;
        if (!instance.read(in, this))
            return false;
        m_instance.push_back(instance);
    }
    // Classes have no count of their own: there is one for each instance, and class i belongs to
    // instance i.
    for (int i = 0; i < count; ++i) {
        class_info info;
        if (!info.read(in, this))
            return false;
        m_class.push_back(info);
    }

    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        script_info info;
        if (!info.read(in, this))
            return false;
        m_script.push_back(info);
    }

    count = bounded_count(in, u30(in));
    for (int i = 0; i < count; ++i) {
        const int index = u30(in);
        // A body for no method is read into a scratch function and dropped.
        smart_ptr<as_3_function> target;
        if (index >= 0 && index < m_method.size()) {
            // This shares the function already held in m_method, so the body is added to that
            // entry.
            target = m_method[index];
        } else {
            log_error("abc: method body for method %d of %d skipped\n", index, m_method.size());
            target = new (swf::MEMHINT_DEFAULT) as_3_function(this, index, owner);
        }
        if (!target->read_body(in, this))
            return false;
    }
    return true;
}

as_3_function* abc_def::get_class_constructor(const vx_string&) const
{
    if (m_instance.is_empty())
        return nullptr;
    const int index = m_instance[0].m_iinit;
    // The index comes straight from the file, so it is checked here and gives null when no such
    // method was read.
    return index >= 0 && index < m_method.size() ? m_method[index].get_ptr() : nullptr;
}

} // namespace swfrt
