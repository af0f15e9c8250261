#pragma once
// action_buffer: one block of AVM1 byte code (a frame script, an init
// script, a clip event or a button action) with its constant pool. The
// code block is shared by every copy of the buffer, and the script
// functions defined in it hold such copies, so the block lives as long as
// its tag and every function made from it. Pool strings are pushed by
// reference, never copied, so a block gets one pool, filled once.
#include <cstdint>

#include "swf/as_value.h"
#include "swf/container.h"
#include "swf/membuf.h"
#include "swf/swfrt_alloc.h"

namespace swfrt {

class as_environment;
class as_object;
class player;
class stream;
struct with_stack_entry;

class action_buffer {
public:
    action_buffer();
    action_buffer(const action_buffer& other);
    action_buffer& operator=(const action_buffer& other);
    ~action_buffer();

    // Copies action records from the stream up to the end action 0x00. A
    // block that reaches the end of the open tag, or of the input, without
    // one is ended there with a 0x00 of its own.
    void read(stream* in);
    // Appends bytes as they are (writers of code in memory, tests).
    void append_code(const uint8_t* data, int size);

    // Runs the whole code as a top-level script: values it leaves on the
    // stack are dropped afterwards.
    void execute(as_environment* env) const;
    // The interpreter: count bytes from start, the Return value into result
    // (when not null), the with-stack to begin with, and whether the code is
    // a DefineFunction2 body (registers then name the call's registers).
    void execute(as_environment* env, int start, int count, as_value* result,
                 const array<with_stack_entry>& initial_with_stack, bool is_function2) const;

    // Fills the block's pool from the ConstantPool record at pc, whose
    // record ends at next_pc; a block takes the first pool only.
    void process_decl_dict(int pc, int next_pc) const;
    int get_decl_dict_position() const { return m_block->m_decl_dict_pc; }
    int get_dictionary_size() const { return m_block->m_dictionary_size; }
    // A pool string; the block keeps it while the block lives (an entry
    // the record ran out before is the one shared "<invalid>").
    const vx_string& get_dictionary(int index) const
    {
        return index < m_block->m_dictionary.size() ? m_block->m_dictionary[index] : invalid_entry();
    }

    int get_length() const { return m_block->m_code.size(); }
    const uint8_t* get_code() const { return m_block->m_code.bytes(); }
    bool shares_code_with(const action_buffer& other) const { return m_block == other.m_block; }
    // Stream position of the first action that is not a ConstantPool, or 0.
    int get_first_action_offset() const { return m_first_action_offset; }
    bool is_null() const { return get_length() == 0; }

    // Pushes null, the end marker of a for-in, and then the names of the
    // object's enumerable members.
    static void enumerate(as_environment* env, as_object* object);
    // The object of a plug-in class; plug-ins are never loaded, so null.
    static as_object* load_as_plugin(player* owner, const vx_string& class_name, const array<as_value>& args);

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }

private:
    struct code_block {
        membuf m_code;
        int m_ref_count = 1;
        // The strings read; entries up to m_dictionary_size past them are
        // "<invalid>", held once for every pool instead of once per entry.
        array<vx_string> m_dictionary;
        int m_dictionary_size = 0;
        int m_decl_dict_pc = -1;  // the record the pool came from

        static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
        static void operator delete(void* block) { swf_free(block); }
    };

    void release();
    static const vx_string& invalid_entry();

    code_block* m_block;
    int m_first_action_offset = 0;
};

// Runs each buffer of the list in order in the environment.
void execute_actions(as_environment* env, const array<action_buffer*>& buffers);

} // namespace swfrt
