#pragma once
// generic_character: the instance of every definition without an instance
// class of its own (shapes, morphs, bitmaps, static texts). It draws and
// hit-tests through its definition.
#include "swf/character.h"
#include "swf/character_def.h"

namespace swfrt {

class generic_character : public character {
public:
    generic_character(player* owner, character_def* def, character* parent, int id);
    ~generic_character() override = default;

    // Parent coordinates in twips.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
    void display() override;
    character_def* get_character_def() override { return m_def.get_ptr(); }

private:
    smart_ptr<character_def> m_def;
};

} // namespace swfrt
