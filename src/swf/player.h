#pragma once
// player: the top object of the ActionScript engine. One player plays one
// movie: it owns the global object with the built-in globals, the heap in
// which every script object of the player is registered (with its
// generation-stamp collector), the movie library (definitions by file
// name), the work directory and a weak link to the playing root.
#include <cstdint>

#include "swf/as_value.h"
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class as_function;
class as_object;
class character;
class character_def;
class movie_definition;
class player_context;
class root;

class player : public ref_counted {
public:
    explicit player(player_context* context = nullptr);
    ~player() override;

    as_object* get_global() const { return m_global.get_ptr(); }
    // Null once the root is gone.
    root* get_root() const;
    void set_root(root* r);
    // The playing root's root movie clip ("/", "_root", "_level0").
    as_object* get_root_movie() const;

    const char* get_workdir() const { return m_workdir.c_str(); }
    // Null keeps the old text.
    void set_workdir(const char* dir);
    const vx_string& get_flash_vars() const { return m_flash_vars; }
    void set_flash_vars(const vx_string& vars) { m_flash_vars = vars; }
    void* get_userdata() const { return m_userdata; }
    void set_userdata(void* data) { m_userdata = data; }
    player_context* get_context() const { return m_context; }
    void forget_context() { m_context = nullptr; }
    uint64_t get_start_time() const { return m_start_time; }
    const as_value& get_function_prototype() const { return m_function_prototype; }
    const as_value& get_sprite_constructor() const { return m_sprite_constructor; }

    // The definition of a file, from the library or loaded now; null on
    // failure. The library keeps the reference.
    movie_definition* create_movie(const char* file_name);
    // A new playing root of the file; null on failure.
    smart_ptr<root> load_file(const char* file_name);
    // True while the file is being read (imports of it are refused).
    bool is_loading(const char* file_name) const;

    // A key went down or up: the Key object's state and listeners, then,
    // for a key going down, onKeyPress with the code to the root's key
    // listeners.
    void notify_key_event(int code, bool down);

    // The class a script bound to a definition (registerClass), held weakly:
    // it belongs to this playing, not to the definition, which stays as it
    // was loaded. A non-function clears the binding.
    void set_registered_class(const character_def* def, const as_value& constructor);
    // Null when none is bound or the class has died.
    as_function* get_registered_class(const character_def* def) const;

    // Every object made with this player: the heap takes one reference.
    void register_object(as_object* object);

    // Collector: set_as_garbage, the display tree marking itself (alive),
    // then clear_garbage, which marks from the global object and sweeps:
    // every reference inside a cycle of unmarked objects is cut, and the
    // heap lets go of them.
    void set_alive(as_object* object) const;
    bool is_garbage(const as_object* object) const;
    void set_as_garbage() { ++m_current_generation; }
    void clear_garbage();
    int get_current_generation() const { return m_current_generation; }

    int get_heap_size() const { return m_heap.size(); }
    as_object* get_heap_object(int index) const { return m_heap[index].get_ptr(); }
    int get_library_size() const { return m_library.size(); }

    // Live display objects of this player; placements stop at the limit.
    static constexpr int k_max_characters = 50000;
    int get_character_count() const { return m_character_count; }
    void count_character(int delta) { m_character_count += delta; }

private:
    void action_init();
    void clear_heap();
    // Breaks the cycles among the unmarked objects and drops them from the
    // heap.
    void sweep();
    void clear_library();

    array<smart_ptr<as_object>> m_heap;
    int m_current_generation = 1;
    smart_ptr<as_object> m_global;
    uint64_t m_start_time = 0;
    weak_ptr<root> m_current_root;
    vx_string m_workdir;
    stringi_hash<smart_ptr<character_def>> m_library;
    // The definition is held weakly too: an entry of a dead definition never
    // answers for another one made at its address.
    struct registered_class {
        weak_ptr<character_def> def;
        weak_ptr<as_function> constructor;
    };
    hash<const character_def*, registered_class> m_registered_classes;
    stringi_hash<bool> m_loading;
    vx_string m_flash_vars;
    as_value m_function_prototype;
    as_value m_sprite_constructor;
    void* m_userdata = nullptr;
    player_context* m_context;
    int m_character_count = 0;
};

} // namespace swfrt
