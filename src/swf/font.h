#pragma once
// font: the shell of a font definition that the movie model files and
// looks up (name and style flags). The glyphs and their readers come with
// the text renderer.
#include "swf/character_def.h"
#include "swf/container_string.h"

namespace swfrt {

class font : public character_def {
public:
    explicit font(player* owner) : character_def(owner) {}
    ~font() override = default;

    bool is(int class_id) const override { return class_id == AS_FONT || class_id == AS_CHARACTER_DEF; }

    const vx_string& get_name() const { return m_name; }
    // Takes the name with its case-insensitive hash.
    void set_name(const vx_string& name)
    {
        m_name = name;
        m_name.invalidate_hash();
        m_name.get_hashi();
    }
    bool is_bold() const { return m_bold; }
    bool is_italic() const { return m_italic; }
    void set_bold(bool bold) { m_bold = bold; }
    void set_italic(bool italic) { m_italic = italic; }

private:
    vx_string m_name;
    bool m_bold = false;
    bool m_italic = false;
};

} // namespace swfrt
