/*
 * Decodes variable-length integers and keeps one process-wide table of instruction descriptions.
 * The bounded read_vu30 gathers its input in a zeroed five-byte buffer and passes that to the
 * unbounded one, so the bit work exists once. The table is reached through a single accessor.
 */
#include "swf/avm2_bytecode.h"

#include "swf/container.h"

namespace swfrt {

namespace {

struct instruction_description {
    vx_string m_name;
    array<int> m_arg_formats;
};

hash<int, instruction_description>& instructions()
{
    static hash<int, instruction_description> s_instr;
    return s_instr;
}

} // namespace

// The caller must guarantee that every byte announced by a set bit 7 is readable.
int read_vu30(int& result, const unsigned char* in)
{
    uint32_t value = in[0];
    if (!(value & 0x80)) {
        result = static_cast<int>(value);
        return 1;
    }
    // For 0xAC 0x02 this gives 0x2C + (2 << 7) = 300. The second byte's own continuation flag
    // lands on 0x4000, which is tested next and masked off if a third byte follows.
    value = (value & 0x7F) | (static_cast<uint32_t>(in[1]) << 7);
    if (!(value & 0x4000)) {
        result = static_cast<int>(value);
        return 2;
    }
    value = (value & 0x3FFF) | (static_cast<uint32_t>(in[2]) << 14);
    if (!(value & 0x200000)) {
        result = static_cast<int>(value);
        return 3;
    }
    value = (value & 0x1FFFFF) | (static_cast<uint32_t>(in[3]) << 21);
    if (!(value & 0x10000000)) {
        result = static_cast<int>(value);
        return 4;
    }
    value = (value & 0xFFFFFFF) | (static_cast<uint32_t>(in[4]) << 28);
    result = static_cast<int>(value);
    return 5;
}

int read_vu30(int& result, const unsigned char* in, const unsigned char* end)
{
    unsigned char bytes[5] = {0, 0, 0, 0, 0};
    int n = 0;
    while (n < 5 && in + n < end) {
        bytes[n] = in[n];
        if (!(bytes[n++] & 0x80))
            break;
    }
    if (n == 0) {
        result = 0;
        return 0;
    }
    // Clearing bit 7 makes the unbounded reader stop here.
    bytes[n - 1] &= (n < 5 ? 0x7F : 0xFF);  // a value cut short ends at its last byte
    const int used = read_vu30(result, bytes);
    return used < n ? used : n;
}

void clear_disasm()
{
    instructions().clear();
}

int get_disasm_size()
{
    return instructions().size();
}

} // namespace swfrt
