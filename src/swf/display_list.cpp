/*
 * Keeps a clip's children in an array ordered by depth, and places, moves, replaces, removes,
 * advances and draws them. Adding and removing can run scripts that change the same list, so the
 * code holds children by smart pointer and looks positions up again afterwards. Two name lookups
 * go with the array: m_named, rebuilt on demand, and m_name_index, updated on each add and remove.
 * Code that alters the array must set m_named_stale and m_snapshot_stale, or find_named and
 * advance work from old contents.
 */
#include "swf/display_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "swf/render.h"
#include "swf/root.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_log.h"

namespace swfrt {

// Gives the first index whose depth is not below the one asked for, or the size when there is
// none. With depths 1, 5, 5, 9, depth 5 gives 1 and depth 6 gives 3. Inserting here puts a new
// child in front of others at its depth.
int display_list::lower_bound(int depth) const
{
    int low = 0;
    int high = m_display_object_array.size();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_display_object_array[mid]->get_depth() < depth)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Compares pointers instead of using depths, since several children may share a depth and remove
// has already reset the depth when it calls this.
int display_list::find_index(const character* ch) const
{
    for (int i = 0; i < m_display_object_array.size(); ++i) {
        if (m_display_object_array[i].get_ptr() == ch)
            return i;
    }
    return -1;
}

namespace {

// The 32-bit FNV-1a hash; the unsigned product is meant to wrap. The cast to uint8_t makes the
// result independent of whether char is signed.
uint32_t name_hash(const char* name, int length)
{
    uint32_t h = 2166136261u;
    for (int i = 0; i < length; ++i)
        h = (h ^ static_cast<uint8_t>(name[i])) * 16777619u;
    return h;
}

} // namespace

// Searches a table sorted by hash, rebuilt when stale. The name is taken by length and needs no
// terminator, and of equal names the first in list order wins. The entries are raw pointers with
// the hashes of the names at rebuild time, so a changed list or a renamed child needs
// m_named_stale set before the next search.
character* display_list::find_named(const char* name, int length) const
{
    if (m_named_stale) {
        m_named.clear();
        for (const smart_ptr<character>& ch : m_display_object_array) {
            if (ch) {
                const vx_string& n = ch->get_name();
                m_named.push_back({name_hash(n.c_str(), n.length()), ch.get_ptr()});
            }
        }
        // Stable: equal names keep their depth order.
        std::stable_sort(m_named.begin(), m_named.end(),
                         [](const named_entry& a, const named_entry& b) { return a.hash < b.hash; });
        m_named_stale = false;
    }
    const uint32_t h = name_hash(name, length);
    const named_entry* e = std::lower_bound(m_named.begin(), m_named.end(), h,
                                            [](const named_entry& a, uint32_t key) { return a.hash < key; });
    // Different names can share a hash, so length and bytes decide.
    for (; e != m_named.end() && e->hash == h; ++e) {
        const vx_string& n = e->ch->get_name();
        if (n.length() == length && std::memcmp(n.c_str(), name, static_cast<size_t>(length)) == 0)
            return e->ch;
    }
    return nullptr;
}

// The first child to take a name keeps the entry; a later one of the same name is not indexed.
// Each entry that points to a child is counted in that child, and unindex relies on this count.
void display_list::index_name(character* ch)
{
    const vx_stringi key(ch->get_name());
    character** entry = m_name_index.get_ptr(key);
    if (!entry) {
        m_name_index.add(key, ch);
        ch->add_index_entry();
    } else if (!*entry) {
        *entry = ch;
        ch->add_index_entry();
    }
}

void display_list::unindex(character* ch)
{
    // The entry under the current name goes, whoever it names; and no entry
    // may outlive its character on the list (a renamed child keeps one
    // under its old name).
    const vx_stringi name(ch->get_name());
    if (character** entry = m_name_index.get_ptr(name)) {
        // The entry may belong to another child of the same name, whose count has to fall too.
        if (*entry)
            (*entry)->drop_index_entry();
        m_name_index.remove(name);
    }
    // Only a child renamed since it was indexed can have entries left: the
    // rest skip the walk over the whole index (a list emptied child by
    // child would walk it once per child).
    while (ch->get_index_entries() > 0) {
        bool found = false;
        for (auto& entry : m_name_index) {
            if (entry.second == ch) {
                // The key is copied because remove destroys the entry that holds it. The walk then
                // starts afresh instead of going on with an iterator into a changed map.
                const vx_stringi key(entry.first);
                ch->drop_index_entry();
                m_name_index.remove(key);
                found = true;
                break;
            }
        }
        // Ends the outer loop when the count claims more entries than the index has; it would not
        // end otherwise.
        if (!found)
            return;
    }
}

void display_list::add_display_object(character* ch, int depth, bool replace_if_depth_is_occupied, const cxform* cx,
                                      const matrix* m, const effect* e, float ratio, uint16_t clip_depth)
{
    if (!ch)
        return;
    // Holds the character while the scripts of the one it replaces run and until the array has its
    // own reference.
    smart_ptr<character> keep(ch);
    int index = lower_bound(depth);
    if (replace_if_depth_is_occupied && index < m_display_object_array.size() &&
        m_display_object_array[index]->get_depth() == depth) {
        remove(index);
        index = lower_bound(depth);
    }
    ch->set_depth(depth);
    // A null transform or effect means identity here. replace_display_object afterwards overwrites
    // these with the values of the predecessor.
    ch->set_cxform_ptr(cx ? cx : &cxform::identity);
    ch->set_matrix_ptr(m ? m : &matrix::identity);
    ch->set_ratio(ratio);
    ch->set_effect_ptr(e ? e : &effect::identity);
    ch->set_clip_depth(clip_depth);
    // Unload scripts of a replaced character may have changed the list.
    index = lower_bound(depth);
    m_display_object_array.insert(index, keep);
    m_named_stale = true;
    m_snapshot_stale = true;
    index_name(ch);
    // The child is on the list and indexed by now, so whatever its first frame tags run can
    // already find it by name or depth.
    ch->execute_frame_tags(0, false);
    // The counterpart is in remove, which takes the child off the key listeners again.
    if (ch->has_keypress_event()) {
        if (root* r = ch->get_root())
            r->get_key_listeners().add(ch);
    }
}

void display_list::move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e, float ratio,
                                       uint16_t)
{
    if (m_display_object_array.is_empty()) {
        log_error("error: move_display_object() -- no objects on display list\n");
        return;
    }
    const int index = get_display_index(depth);
    if (index < 0) {
        log_error("error: move_display_object() -- no object at depth %d\n", depth);
        return;
    }
    character* ch = m_display_object_array[index].get_ptr();
    // A character that refuses animation moves keeps everything, its ratio included. For the
    // others a null argument leaves that value alone, while the ratio is set regardless.
    if (!ch->get_accept_anim_moves())
        return;
    if (cx)
        ch->set_cxform_ptr(cx);
    if (m)
        ch->set_matrix_ptr(m);
    if (e)
        ch->set_effect_ptr(e);
    ch->set_ratio(ratio);
}

void display_list::replace_display_object(character* ch, int depth, const cxform* cx, const matrix* m,
                                          const effect* e, float ratio, uint16_t clip_depth)
{
    if (!ch)
        return;
    const int index = get_display_index(depth);
    if (index < 0) {
        add_display_object(ch, depth, true, cx, m, e, ratio, clip_depth);
        return;
    }
    smart_ptr<character> keep(ch);
    // add_display_object takes the predecessor off the list, and its values are still read after
    // that.
    smart_ptr<character> old(m_display_object_array[index]);
    add_display_object(ch, depth, true, cx, m, e, ratio, clip_depth);
    // What the tag leaves out, the new character takes from where and how its
    // predecessor stood, script changes included.
    if (!cx) {
        // A value of the predecessor's own is passed by value rather than by pointer, as the
        // predecessor may be gone once this returns.
        if (old->has_own_cxform())
            ch->set_cxform(old->get_cxform());
        else
            ch->set_cxform_ptr(old->get_cxform_ptr());
    }
    if (!m) {
        if (old->has_own_matrix())
            ch->set_matrix(old->get_matrix());
        else
            ch->set_matrix_ptr(old->get_matrix_ptr());
    }
    if (!e) {
        if (old->has_own_effect())
            ch->set_effect(old->get_effect());
        else
            ch->set_effect_ptr(old->get_effect_ptr());
    }
}

void display_list::remove_display_object(int depth, int id)
{
    int index = get_display_index(depth);
    if (index < 0)
        return;
    // An id of -1 takes the first child at the depth. Any other id is searched through the run of
    // children that share the depth, which lie side by side in the array.
    if (id == -1) {
        remove(index);
        return;
    }
    for (; index < m_display_object_array.size() && m_display_object_array[index]->get_depth() == depth; ++index) {
        if (m_display_object_array[index]->get_id() == id) {
            remove(index);
            return;
        }
    }
    log_error("remove_display_object: no character at depth %d with id %d\n", depth, id);
}

void display_list::remove_display_object(character* ch)
{
    const int index = find_index(ch);
    if (index >= 0)
        remove(index);
}

// Takes one child off in a fixed order: its own children go first, then the events run while it is
// still listed and indexed, and only then do its depth, key listener, name entries and array slot
// go. The local pointer keeps it alive through all of this.
void display_list::remove(int index)
{
    if (index < 0 || index >= m_display_object_array.size())
        return;
    smart_ptr<character> ch(m_display_object_array[index]);
    ch->clear_display_objects();
    ch->on_event(event_id(event_id::KILLFOCUS));
    ch->on_event(event_id(event_id::UNLOAD));
    // From here until the slot is removed the array may be out of depth order, so lower_bound must
    // not be used in between.
    ch->set_depth(0);
    if (root* r = ch->get_root())
        r->get_key_listeners().remove(ch.get_ptr());
    unindex(ch.get_ptr());
    // The events may have moved it.
    const int now = find_index(ch.get_ptr());
    if (now >= 0)
        m_display_object_array.remove(now);
    m_named_stale = true;
    m_snapshot_stale = true;
}

void display_list::clear()
{
    // Each child leaves through remove, so its unload events run. The test is repeated against the
    // live list because those scripts may add or remove others.
    while (!m_display_object_array.is_empty())
        remove(0);
    m_name_index.clear();
    m_named_stale = true;
}

void display_list::clear_unaffected(const array<int>& depths)
{
    for (int i = 0; i < m_display_object_array.size();) {
        const int depth = m_display_object_array[i]->get_depth();
        bool keep = false;
        for (int d : depths) {
            if (d == depth) {
                keep = true;
                break;
            }
        }
        if (keep) {
            ++i;
            continue;
        }
        // After a removal the next child slides into slot i, so i stays: with depths 1, 2, 3 and 1
        // and 3 to be kept, slot 1 loses depth 2 and then holds depth 3.
        const int before = m_display_object_array.size();
        remove(i);
        if (m_display_object_array.size() >= before)
            ++i;  // an unload script put something back: do not loop on it
    }
}

void display_list::change_character_depth(character* ch, int depth)
{
    const int index = find_index(ch);
    if (index < 0)
        return;
    smart_ptr<character> keep(ch);
    // The child is off the array while its depth changes, so lower_bound searches an ordered list.
    // No events run, and the name index needs no change.
    m_display_object_array.remove(index);
    ch->set_depth(depth);
    m_display_object_array.insert(lower_bound(depth), keep);
    m_named_stale = true;
    m_snapshot_stale = true;
}

void display_list::swap_characters(character* a, character* b)
{
    if (a == b)
        return;
    const int ia = find_index(a);
    const int ib = find_index(b);
    if (ia < 0 || ib < 0)
        return;
    // Only the slots change places. The depths stored in the two characters stay as they are, and
    // lower_bound counts on slots in ascending depth.
    smart_ptr<character> keep(m_display_object_array[ia]);
    m_display_object_array[ia] = m_display_object_array[ib];
    m_display_object_array[ib] = keep;
    m_named_stale = true;
    m_snapshot_stale = true;
}

character* display_list::get_character_at_depth(int depth) const
{
    const int index = get_display_index(depth);
    return index < 0 ? nullptr : m_display_object_array[index].get_ptr();
}

// Gives the first of several children at the same depth, or -1 when the depth is empty.
int display_list::get_display_index(int depth) const
{
    const int index = lower_bound(depth);
    if (index < m_display_object_array.size() && m_display_object_array[index]->get_depth() == depth)
        return index;
    return -1;
}

// Compares the current names one by one, so it needs no index and sees a rename at once; the first
// match in list order is returned.
character* display_list::get_character_by_name(const vx_string& name) const
{
    for (const smart_ptr<character>& ch : m_display_object_array) {
        if (ch->get_name() == name)
            return ch.get_ptr();
    }
    return nullptr;
}

character* display_list::get_character_by_name_i(const vx_stringi& name) const
{
    character* found = nullptr;
    // found stays null when the index has no such name.
    m_name_index.get(name, &found);
    return found;
}

int display_list::get_highest_depth() const
{
    // The start value makes 16384 the lowest answer, for an empty list too; a child at depth 20000
    // raises it to 20001.
    int highest = 16383;
    for (const smart_ptr<character>& ch : m_display_object_array) {
        if (ch->get_depth() > highest)
            highest = ch->get_depth();
    }
    return highest + 1;
}

void display_list::advance(float delta)
{
    // The snapshot is taken again only when the list changed since: an
    // unchanged list leaves it as the copy would make it.
    if (m_snapshot_stale) {
        m_advance_list = m_display_object_array;
        m_snapshot_stale = false;
    }
    // Walking the copy keeps scripts that add or remove children from shifting the positions under
    // the loop. A child added meanwhile waits until the copy is next renewed.
    for (int i = 0; i < m_advance_list.size(); ++i) {
        // A script may empty the snapshot of a list it clears: hold the child.
        smart_ptr<character> ch(m_advance_list[i]);
        ch->advance(delta);
    }
}

void display_list::display()
{
    bool masking = false;
    int mask_clip_depth = 0;
    for (int i = 0; i < m_display_object_array.size(); ++i) {
        // A clip's first display advances it, and its scripts may change us.
        smart_ptr<character> ch(m_display_object_array[i]);
        // A hidden mask is skipped as well and then sets up no mask for the children in its range.
        if (!ch->get_visible())
            continue;
        // A touch area of its clip, never drawn.
        if (ch->get_name() == "hitzone")
            continue;
        // A mask covers the children up to and including its clip depth: with clip depth 7, a
        // child at 7 is still masked and one at 8 switches the mask off first.
        if (masking && mask_clip_depth < ch->get_depth()) {
            render::disable_mask();
            masking = false;
        }
        // A child with a clip depth is drawn into the mask instead of the picture.
        if (ch->get_clip_depth() != 0) {
            render::begin_submit_mask();
            ch->display();
            render::end_submit_mask();
            masking = true;
            mask_clip_depth = ch->get_clip_depth();
        } else {
            ch->display();
        }
    }
    // The last child may still lie within the mask's range; without this the mask would stay on
    // for whatever is drawn next.
    if (masking)
        render::disable_mask();
}

void display_list::alive()
{
    for (const smart_ptr<character>& ch : m_display_object_array)
        ch->alive();
}

void display_list::dump(vx_string& indent) const
{
    // The caller's indent is widened for these lines and put back from this copy at the end.
    const vx_string saved(indent);
    indent += "  ";
    std::printf("%s*** displaylist ***\n", indent.c_str());
    for (const smart_ptr<character>& ch : m_display_object_array) {
        if (ch->get_name().is_empty())
            std::printf("%s<noname>\n", indent.c_str());
        else
            std::printf("%s%s\n", indent.c_str(), ch->get_name().c_str());
    }
    indent = saved;
}

} // namespace swfrt
