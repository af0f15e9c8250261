#pragma once
// as_environment: the execution context of ActionScript code. The value
// stack, four global registers, the register blocks of DefineFunction2
// calls, the current target, the local variables of active calls and a weak
// link to the player. fn_call is the argument record of every call.
#include "swf/as_value.h"
#include "swf/container.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_object.h"

namespace swfrt {

class player;
class root;

// One local variable; a slot with an empty name is a frame barrier, put
// down by a script-function call before its own locals.
struct frame_slot {
    frame_slot() = default;
    frame_slot(const vx_string& name, const as_value& value) : m_name(name), m_value(value) {}

    vx_string m_name;  // case-sensitive
    as_value m_value;
};

// An object of a With block and the code offset where the block ends.
struct with_stack_entry {
    with_stack_entry() = default;
    with_stack_entry(as_object* object, int block_end) : m_object(object), m_block_end_pc(block_end) {}

    smart_ptr<as_object> m_object;
    int m_block_end_pc = 0;
};

struct fn_call;

class as_environment {
public:
    explicit as_environment(player* owner = nullptr);
    ~as_environment();
    as_environment(const as_environment&) = delete;
    as_environment& operator=(const as_environment&) = delete;

    // Stack. Reads outside the stack give undefined (a scratch value that
    // writes do not reach) and drops never go below the bottom.
    void push(const as_value& value) { m_stack.push_back(value); }
    as_value pop();
    as_value& top(int dist);         // 0 is the top
    as_value& bottom(int index);     // 0 is the bottom
    const as_value& bottom_const(int index) const;
    void drop(int count);
    int get_top_index() const { return m_stack.size() - 1; }
    int stack_size() const { return m_stack.size(); }

    // Local registers of the innermost DefineFunction2 call, register n
    // counted from the end of its block. Outside the block reads give
    // undefined and writes are dropped, with a log line.
    const as_value& get_register(int n) const;
    void set_register(int n, const as_value& value);
    // A call's register block: count undefined registers appended, and
    // removed again by the matching pop.
    void push_register_block(int count);
    void pop_register_block();
    // The four global registers, 0 to 3; others read undefined.
    const as_value& get_global_register(int n) const;
    void set_global_register(int n, const as_value& value);

    // The target when it is a display object, else null.
    as_object* get_target() const;
    void set_target(as_object* target) { m_target = target; }
    // The SetTarget rule: an empty string restores original_target.
    void set_target(const as_value& target, as_object* original_target);
    as_object* find_target(const as_value& path) const;
    bool get_member(const vx_stringi& name, as_value* out) const;
    void set_member(const vx_stringi& name, const as_value& value);

    player* get_player() const { return m_player.get_ptr(); }
    root* get_root() const;

    // Variables by plain name or by path (target:var, target.var).
    as_value get_variable(const vx_string& path, const array<with_stack_entry>& with_stack) const;
    as_value get_variable_raw(const vx_string& name, const array<with_stack_entry>& with_stack) const;
    void set_variable(const vx_string& path, const as_value& value, const array<with_stack_entry>& with_stack);
    void set_variable_raw(const vx_string& name, const as_value& value, const array<with_stack_entry>& with_stack);
    as_value get_variable(const vx_string& path) const { return get_variable(path, s_empty_with_stack); }
    void set_variable(const vx_string& path, const as_value& value) { set_variable(path, value, s_empty_with_stack); }

    // Locals: set_local and declare_local search the current call only
    // (down to the topmost barrier); add_local appends without a search.
    void set_local(const vx_string& name, const as_value& value);
    void add_local(const vx_string& name, const as_value& value);
    void declare_local(const vx_string& name);
    // Index of the topmost slot with the name, or -1.
    int find_local(const vx_string& name, bool ignore_barrier) const;
    void add_frame_barrier() { m_local_frames.push_back(frame_slot()); }
    int get_local_frame_count() const { return m_local_frames.size(); }
    // Cuts the local frames back to count slots.
    void set_local_frame_count(int count);

    // The arguments array of a DefineFunction2 call, promised to a register
    // of the innermost block (0: none) and to a local slot (-1: none), is
    // made when one of them is first read; most bodies never read it. Each
    // such call opens one record right after its register block and closes
    // it before the block goes. The call's arguments stay as they are until
    // it returns: every run it starts keeps above them.
    void open_arguments(const fn_call& call, int register_number, int local_slot);
    void close_arguments();

    // Loads the movie of a url into the clip the target value names, or
    // unloads the clip for an empty url. Only names under the player's work
    // directory are loaded: absolute paths, drive letters, schemes and ".."
    // steps are refused with a log line.
    void load_file(const char* url, const as_value& target_value);

    // Splits target:var or target.var; false for a plain name.
    static bool parse_path(const vx_string& path, vx_string* target_path, vx_string* variable);

    // Collector: the target, the stack, the registers and the locals.
    void visit_refs(ref_visitor& visitor);
    // Breaks the references this environment holds to target.
    void clear_refs(as_object_set* visited, as_object* target);

    array<as_value> m_stack;
    as_value m_global_register[4];
    array<as_value> m_local_register;
    array<int> m_register_blocks;  // sizes of the stacked register blocks
    smart_ptr<as_object> m_target;
    array<frame_slot> m_local_frames;
    weak_ptr<player> m_player;

private:
    struct pending_arguments {
        const fn_call* call;
        int register_number;  // 0 once made or overwritten
        int register_index;   // its place in m_local_register
        int local_slot;       // -1 once made or overwritten
    };
    // Makes the array of a record and stores it where it is still due. The
    // value was due at the call: making it late changes nothing a reader
    // can see, so readers that are const may ask for it.
    void make_arguments(int record) const;
    // Only the innermost call's record can name a register of the innermost
    // block (while a call sets up, the innermost record is its caller's).
    bool arguments_due_at(int register_index) const
    {
        return !m_pending_arguments.is_empty() && m_pending_arguments.back().register_number > 0 &&
               m_pending_arguments.back().register_index == register_index;
    }
    void settle_local(int slot) const;
    void forget_local(int slot);

    static const array<with_stack_entry> s_empty_with_stack;
    array<pending_arguments> m_pending_arguments;
    as_value m_scratch;  // what out-of-range stack access yields
};

// The record handed to every native routine and function call. Argument n
// is the stack element at first_arg_bottom_index - n.
struct fn_call {
    fn_call(as_value* result, as_object* this_ptr, const as_value* this_value, as_environment* env, int nargs,
            int first_arg_bottom_index)
        : result(result), this_ptr(this_ptr), this_value(this_value), env(env), nargs(nargs),
          first_arg_bottom_index(first_arg_bottom_index)
    {
    }

    // Argument n; undefined beyond the count or the stack.
    const as_value& arg(int n) const;
    player* get_player() const { return env ? env->get_player() : nullptr; }
    root* get_root() const { return env ? env->get_root() : nullptr; }

    as_value* result;
    as_object* this_ptr;
    const as_value* this_value;
    as_environment* env;
    int nargs;
    int first_arg_bottom_index;
};

// An absolute url (second character ':' or first '/') as it is, any other
// appended to base without a separator.
vx_string get_full_url(const vx_string& base, const char* url);
// True for a relative url without ".." steps, colons or backslashes.
bool is_url_under_workdir(const char* url);
// 0 for urls shorter than 5 characters; else by the last four: ".swf" 1,
// ".jpg" 2, ".3ds" 3 (any case), anything else 0.
int get_file_type(const char* url);

} // namespace swfrt
