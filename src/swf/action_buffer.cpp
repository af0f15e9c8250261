#include "swf/action_buffer.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "swf/avm1_limits.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_stream.h"
#include "swf/vx_loadlib.h"

namespace swfrt {

action_buffer::action_buffer() : m_block(new code_block())
{
}

action_buffer::action_buffer(const action_buffer& other)
    : m_block(other.m_block), m_first_action_offset(other.m_first_action_offset)
{
    ++m_block->m_ref_count;
}

action_buffer& action_buffer::operator=(const action_buffer& other)
{
    if (m_block != other.m_block) {
        ++other.m_block->m_ref_count;
        release();
        m_block = other.m_block;
    }
    m_first_action_offset = other.m_first_action_offset;
    return *this;
}

action_buffer::~action_buffer()
{
    release();
}

void action_buffer::release()
{
    if (--m_block->m_ref_count == 0)
        delete m_block;
    m_block = nullptr;
}

void action_buffer::read(stream* in)
{
    membuf& code = m_block->m_code;
    // The tag's length bounds the block: code without its end action must
    // not run on into the following tags.
    const int end = in->get_tag_end_position();
    for (;;) {
        if (in->get_position() >= end || in->has_read_error()) {
            code.append(static_cast<uint8_t>(0x00));
            break;
        }
        const int code_pos = in->get_position();
        const uint8_t action = in->read_u8();
        code.append(action);
        if (m_first_action_offset == 0 && action != 0x88)
            m_first_action_offset = code_pos;
        if (action >= 0x80) {
            const int length = in->read_u16();
            code.append(static_cast<uint8_t>(length & 0xFF));
            code.append(static_cast<uint8_t>(length >> 8));
            int wanted = length;
            const int left = end - in->get_position();
            if (wanted > left)
                wanted = left > 0 ? left : 0;
            uint8_t chunk[256];
            while (wanted > 0) {
                const int n = wanted < static_cast<int>(sizeof(chunk)) ? wanted : static_cast<int>(sizeof(chunk));
                in->read_bytes(chunk, n);
                code.append(chunk, n);
                wanted -= n;
            }
        } else if (action == 0x00) {
            break;
        }
    }
    code.shrink();
}

void action_buffer::append_code(const uint8_t* data, int size)
{
    if (data && size > 0)
        m_block->m_code.append(data, size);
}

void action_buffer::execute(as_environment* env) const
{
    if (!env)
        return;
    const int base = env->stack_size();
    static const array<with_stack_entry> s_empty;
    execute(env, 0, get_length(), nullptr, s_empty, false);
    if (env->stack_size() > base)
        env->drop(env->stack_size() - base);
}

const vx_string& action_buffer::invalid_entry()
{
    static const vx_string s_invalid = [] {
        vx_string text("<invalid>");
        text.get_hashi();
        return text;
    }();
    return s_invalid;
}

void action_buffer::process_decl_dict(int pc, int next_pc) const
{
    code_block& block = *m_block;
    if (block.m_decl_dict_pc == pc)
        return;
    if (block.m_decl_dict_pc != -1) {
        log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n", pc, next_pc,
                  block.m_decl_dict_pc);
        return;
    }
    const int size = block.m_code.size();
    const uint8_t* code = block.m_code.bytes();
    const int end = next_pc < size ? next_pc : size;
    if (pc < 0 || pc + 5 > end)
        return;
    block.m_decl_dict_pc = pc;
    const int count = ByteOrder::GetLE16(code + pc + 3);
    block.m_dictionary_size = count;
    block.m_dictionary.resize(0);
    int i = pc + 5;
    for (int k = 0; k < count; ++k) {
        const void* zero = i < end ? std::memchr(code + i, 0, static_cast<size_t>(end - i)) : nullptr;
        if (!zero) {
            // Entries k on read as the shared "<invalid>" (get_dictionary).
            log_error("error: action buffer dict length exceeded\n");
            return;
        }
        // Each string takes at least its terminator: no more than the
        // record holds are ever stored.
        if (k == 0)
            block.m_dictionary.reserve(count < end - i ? count : end - i);
        block.m_dictionary.resize(k + 1);
        const int length = static_cast<int>(static_cast<const uint8_t*>(zero) - (code + i));
        block.m_dictionary[k] = vx_string(reinterpret_cast<const char*>(code + i), length);
        block.m_dictionary[k].get_hashi();
        i += length + 1;
    }
}

void action_buffer::enumerate(as_environment* env, as_object* object)
{
    if (!env)
        return;
    env->push(as_value(static_cast<as_object*>(nullptr)));
    if (object) {
        smart_ptr<as_object> keep(object);
        object->enumerate(env);
    }
}

as_object* action_buffer::load_as_plugin(player*, const vx_string& class_name, const array<as_value>&)
{
    string_hash<vx_loadlib*>* libs = get_shared_libs();
    vx_loadlib* lib = nullptr;
    if (!libs->get(class_name, &lib)) {
        lib = new (swf::MEMHINT_DEFAULT) vx_loadlib(class_name.c_str());
        libs->add(class_name, lib);
    }
    // The loader is inert: it opens no library, so there is no module entry
    // to call and no object.
    (void)lib->get_function("swfrt_module_init");
    return nullptr;
}

void execute_actions(as_environment* env, const array<action_buffer*>& buffers)
{
    // The buffers of one list run on one action budget: a list has no bound
    // of its own (a jump inside nested calls queues every buffer still
    // pending), and a budget per buffer would let it hold the frame for ever.
    if (!avm1_limits::enter())
        return;
    for (const action_buffer* buffer : buffers) {
        if (buffer)
            buffer->execute(env);
    }
    avm1_limits::leave();
}

} // namespace swfrt
