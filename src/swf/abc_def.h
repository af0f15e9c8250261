#pragma once
// abc_def: one ActionScript 3 byte-code block of a DoABC tag: constant
// pools, one as_3_function per method, metadata, instances, classes,
// scripts and the method bodies. Indices are kept as the file has them;
// every count is bounded by the bytes the tag has left, so damaged blocks
// end early instead of driving huge arrays.
#include <cstdint>

#include "swf/container_array.h"
#include "swf/container_string.h"
#include "swf/ref_counted.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class abc_def;
class as_3_function;
class movie_definition_sub;
class player;
class stream;

struct namespac {
    int m_kind = 0;
    int m_name = 0;
};

struct multiname {
    int m_kind = 0;
    int m_flags = 0;
    int m_ns = 0;
    int m_ns_set = 0;
    int m_name = 0;
};

struct option_detail {
    int m_value = 0;
    uint8_t m_kind = 0;
};

struct traits_info {
    enum kind : uint8_t {
        TRAIT_SLOT = 0,
        TRAIT_METHOD = 1,
        TRAIT_GETTER = 2,
        TRAIT_SETTER = 3,
        TRAIT_CLASS = 4,
        TRAIT_FUNCTION = 5,
        TRAIT_CONST = 6,
    };
    enum attribute : uint8_t { ATTR_METADATA = 0x04 };

    // False when the stream ran out inside the trait.
    bool read(stream* in, abc_def* block);

    int m_name = 0;
    uint8_t m_kind = 0;
    uint8_t m_attr = 0;
    int m_slot_id = 0;   // slot id or dispatch id
    int m_index = 0;     // type name, method, class or function index
    int m_vindex = 0;
    uint8_t m_vkind = 0;
    array<int> m_metadata;
};

struct except_info {
    void read(stream* in);
    int m_from = 0;
    int m_to = 0;
    int m_target = 0;
    int m_exc_type = 0;
    int m_var_name = 0;
};

struct instance_info {
    enum flag : uint8_t { CLASS_PROTECTED_NS = 0x08 };
    bool read(stream* in, abc_def* block);
    int m_name = 0;
    int m_super_name = 0;
    uint8_t m_flags = 0;
    int m_protected_ns = 0;
    array<int> m_interfaces;
    int m_iinit = 0;
    array<traits_info> m_traits;
};

// class_info and script_info have the same shape: an initialiser and traits.
struct class_info {
    bool read(stream* in, abc_def* block);
    int m_init = 0;
    array<traits_info> m_traits;
};
using script_info = class_info;

class abc_def : public ref_counted {
public:
    explicit abc_def(player* owner);
    ~abc_def() override;

    // One block from the open tag; false when it was cut short (what was
    // read stays).
    bool read(stream* in, movie_definition_sub* def);
    bool read_cpool(stream* in);
    // The first instance's initialiser, whatever the name; null without one.
    as_3_function* get_class_constructor(const vx_string& name) const;
    // Drops the functions (they point back at the block weakly).
    void clear();

    // Entries by index; out-of-range indices give the implicit entry 0.
    int get_integer(int index) const;
    uint32_t get_uinteger(int index) const;
    double get_double(int index) const;
    const vx_string& get_string(int index) const;
    // The string of a multiname's name, or the empty string.
    const vx_string& get_multiname_name(int index) const;
    int get_string_count() const { return m_string.size(); }

    // A count that each entry of at least one byte must fit in the tag.
    int bounded_count(stream* in, int count) const;

    array<int> m_integer;
    array<uint32_t> m_uinteger;
    array<double> m_double;
    array<vx_string> m_string;
    array<namespac> m_namespace;
    array<array<int>> m_ns_set;
    array<multiname> m_multiname;
    array<smart_ptr<as_3_function>> m_method;
    int m_metadata_count = 0;
    array<instance_info> m_instance;
    array<class_info> m_class;
    array<script_info> m_script;

private:
    weak_ptr<player> m_player;
};

} // namespace swfrt
