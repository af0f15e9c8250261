#pragma once
// place_object_2: the frame action of a PlaceObject, PlaceObject2 or
// PlaceObject3 tag. The record is compact: one block of exactly the size of
// the parts the tag carries, each found through a one-byte offset, because
// place tags are by far the most numerous objects of a movie. Playing
// clips are pointed at its matrix and colour transform, never given copies.
#include <cstdint>

#include "swf/container.h"
#include "swf/execute_tag.h"

namespace swfrt {

class movie_definition_sub;
class player;
class stream;
struct cxform;
struct effect;
struct matrix;
struct swf_event;

class place_object_2 : public execute_tag {
public:
    enum place_type : uint8_t {
        PLACE = 0,
        MOVE = 1,
        REPLACE = 2,
    };

    // Reads the tag body and builds the record; the caller owns it.
    static place_object_2* read(player* owner, stream* in, int tag_code, int movie_version, movie_definition_sub* def);
    ~place_object_2() override;
    // Makes this tag's transforms the depth's last ones in the definition.
    void note_placement(movie_definition_sub* def) const;

    void execute(character* target) override;
    void execute_state(character* target) override { execute(target); }
    void execute_state_reverse(character* target, int frame) override;
    int get_depth_id_of_replace_or_add_tag() const override;
    int get_depth() const override { return m_depth; }
    bool is_place_tag() const override { return true; }

    place_type get_place_type() const { return static_cast<place_type>(m_place_type); }
    int get_character_id() const { return m_character_id; }
    int get_tag_type() const { return m_tag_type; }
    // The parts; null when the tag has none.
    const matrix* get_matrix() const;
    const cxform* get_cxform() const;
    const vx_string* get_name() const;
    const effect* get_effect() const;
    const array<swf_event*>* get_event_handlers() const;
    // The size of the whole record in bytes.
    int get_record_size() const { return m_record_size; }

private:
    place_object_2() = default;
    template <class T>
    const T* part(uint8_t offset) const;

    uint8_t m_name_offset = 0;
    uint8_t m_cxform_offset = 0;
    uint8_t m_matrix_offset = 0;
    uint8_t m_effect_offset = 0;
    uint8_t m_event_handlers_offset = 0;
    uint8_t m_place_type = PLACE;
    uint16_t m_ratio = 0;
    uint16_t m_depth = 0;
    uint16_t m_character_id = 0;
    uint16_t m_clip_depth = 0;
    uint16_t m_tag_type = 0;
    uint16_t m_record_size = 0;
    const cxform* m_previous_cxform = nullptr;
    const matrix* m_previous_matrix = nullptr;
};

} // namespace swfrt
