#pragma once
// Bitmap definitions: each bitmap tag of a movie becomes a bitmap_character
// that owns one renderer bitmap and draws it whole.
#include "swf/bitmap_info.h"
#include "swf/character_def.h"

namespace swfrt {

class bitmap_character_def : public character_def {
public:
    explicit bitmap_character_def(player* owner) : character_def(owner) {}
    ~bitmap_character_def() override = default;

    virtual bitmap_info* get_bitmap_info() = 0;
};

class bitmap_character : public bitmap_character_def {
public:
    bitmap_character(player* owner, bitmap_info* bitmap) : bitmap_character_def(owner), m_bitmap_info(bitmap) {}
    ~bitmap_character() override = default;

    bool is(int class_id) const override { return class_id == AS_BITMAP || class_id == AS_CHARACTER_DEF; }
    // The whole bitmap through the instance's world matrix, tinted by its
    // world colour transform.
    void display(character* instance) override;
    // Edges included.
    bool point_test_local(float x, float y) override;
    // 0 to width x 20 and 0 to height x 20 twips.
    void get_bound(rect* bound) override;
    bitmap_info* get_bitmap_info() override { return m_bitmap_info.get_ptr(); }

private:
    smart_ptr<bitmap_info> m_bitmap_info;
};

} // namespace swfrt
