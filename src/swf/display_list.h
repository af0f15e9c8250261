#pragma once
// display_list: the children of a movie clip, ordered by depth, with a
// case-insensitive index of their names and an exact one for lookups by
// instance path. Place, move and remove tags and
// the clip methods change it; every frame the clip advances it and draws
// it, applying masks.
#include "swf/character.h"
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class display_list {
public:
    display_list() = default;
    ~display_list() = default;
    display_list(const display_list&) = delete;
    display_list& operator=(const display_list&) = delete;

    // Placement parts may be null (the shared identity ones are used); they
    // are pointed at, never copied.
    void add_display_object(character* ch, int depth, bool replace_if_depth_is_occupied, const cxform* cx,
                            const matrix* m, const effect* e, float ratio, uint16_t clip_depth);
    void move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e, float ratio,
                             uint16_t clip_depth);
    void replace_display_object(character* ch, int depth, const cxform* cx, const matrix* m, const effect* e,
                                float ratio, uint16_t clip_depth);
    // Id -1 matches any id.
    void remove_display_object(int depth, int id);
    void remove_display_object(character* ch);
    // Removes the entry at an index with the unload events.
    void remove(int index);
    void clear();
    // Removes every entry whose depth is not in the list.
    void clear_unaffected(const array<int>& depths);
    void change_character_depth(character* ch, int depth);
    void swap_characters(character* a, character* b);

    character* get_character_at_depth(int depth) const;
    int get_display_index(int depth) const;
    // Exact name, first in depth order.
    character* get_character_by_name(const vx_string& name) const;
    // Any letter case, through the index.
    character* get_character_by_name_i(const vx_stringi& name) const;
    // Exact name of the given length, first in depth order, through a table
    // made again at the first lookup after the list or a child's name changed.
    character* find_named(const char* name, int length) const;
    // A child was renamed: the exact table is made again.
    void names_changed() { m_named_stale = true; }
    // One more than the largest of 16383 and every depth.
    int get_highest_depth() const;

    int size() const { return m_display_object_array.size(); }
    character* get_character(int index) const { return m_display_object_array[index].get_ptr(); }

    void advance(float delta);
    void display();
    // Marks every child for the collector.
    void alive();
    void dump(vx_string& indent) const;

private:
    // Index of the first entry whose depth is not below depth.
    int lower_bound(int depth) const;
    int find_index(const character* ch) const;
    void index_name(character* ch);
    void unindex(character* ch);

    array<smart_ptr<character>> m_display_object_array;
    array<smart_ptr<character>> m_advance_list;  // snapshot of the last advance
    bool m_snapshot_stale = true;                 // the list changed since the snapshot
    stringi_hash<character*> m_name_index;
    // The children by the hash of their exact name, in depth order within a
    // hash; valid while not stale.
    struct named_entry {
        uint32_t hash;
        character* ch;
    };
    mutable array<named_entry> m_named;
    mutable bool m_named_stale = true;
};

} // namespace swfrt
