#pragma once
// text_character_def: static text (DefineText, DefineText2): bounds, the
// text matrix and the glyph runs, drawn through a generic character.
#include "swf/character_def.h"
#include "swf/container_array.h"
#include "swf/swfrt_types.h"
#include "swf/text_glyph_record.h"

namespace swfrt {

class movie_definition_sub;

class text_character_def : public character_def {
public:
    explicit text_character_def(player* owner) : character_def(owner) {}
    ~text_character_def() override = default;

    // The body after the character id of tag 11 or 33; reads stay inside
    // the tag.
    void read(stream* in, int tag_code, movie_definition_sub* def);
    void display(character* instance) override;
    void get_bound(rect* bound) override { *bound = m_bounds; }
    // CSMTextSettings after the id: stored, not used.
    void csm_textsetting(stream* in, int tag_code) override;

    void set_owning_movie(movie_definition_sub* def) { m_owning_movie = def; }
    const rect& get_bounds() const { return m_bounds; }
    const matrix& get_text_matrix() const { return m_matrix; }
    array<text_glyph_record>& get_records() { return m_records; }
    bool uses_flash_type() const { return m_use_flash_type; }
    int get_grid_fit() const { return m_grid_fit; }
    float get_thickness() const { return m_thickness; }
    float get_sharpness() const { return m_sharpness; }

private:
    movie_definition_sub* m_owning_movie = nullptr;
    rect m_bounds;
    matrix m_matrix;
    array<text_glyph_record> m_records;
    bool m_use_flash_type = false;
    int m_grid_fit = 0;
    float m_thickness = 0;
    float m_sharpness = 0;
};

} // namespace swfrt
