#pragma once
// character_def: the shared, immutable definition of everything a movie
// defines (shapes, bitmaps, fonts, sprites, the movie itself), filed under
// a character id. Instances on display lists are made from it by
// create_character_instance.
#include "swf/smart_ptr.h"
#include "swf/swfrt_object.h"

namespace swfrt {

class as_function;
class character;
class stream;
struct rect;

// Class ids of definitions answered by is().
enum def_class_id {
    AS_MOVIE_DEF_IMPL = 7,
    AS_MOVIE_DEFINITION = 8,
    AS_CHARACTER_DEF = 9,
    AS_SPRITE_DEFINITION = 10,
    AS_BUTTON_DEF = 11,
    AS_SOUND_SAMPLE = 12,
    AS_FONT = 18,
    AS_CANVAS = 19,
    AS_EDIT_TEXT = 30,
    AS_BITMAP = 31,
};

class character_def : public as_object_interface {
public:
    // The player is held weakly; null is allowed (a definition made after
    // its player died).
    explicit character_def(player* owner);
    ~character_def() override = default;

    bool is(int class_id) const override { return class_id == AS_CHARACTER_DEF; }
    virtual void display(character* /*instance*/) {}
    virtual bool point_test_local(float /*x*/, float /*y*/) { return false; }
    // Leaves the rectangle unchanged.
    virtual void get_bound(rect* /*bound*/) {}
    // A generic_character over this definition.
    virtual character* create_character_instance(character* parent, int id);
    // Reads a CSMTextSettings body after the id; the base skips it.
    virtual void csm_textsetting(stream* /*in*/, int /*tag_code*/) {}
    // The ActionScript 3 class constructor of an instance; none here.
    virtual as_function* instanciate_class(character* /*instance*/) const { return nullptr; }

    // Null once the player is gone.
    player* get_player() const { return m_player.get_ptr(); }
    // The player an instance placed under the parent belongs to: the
    // parent's, as a definition may be played by players other than the one
    // that read it; this definition's for an instance without a parent.
    player* player_for(const character* parent) const;
    int get_id() const { return m_id; }
    void set_id(int id) { m_id = id; }

    // Binds the class the instance's player registered for this definition
    // (asking instanciate_class when there is none) to a new instance and
    // runs its constructor on it.
    void instanciate_registered_class(character* instance);

private:
    int m_id = -1;
    weak_ptr<player> m_player;
};

} // namespace swfrt
