#pragma once
// face_entity: one opened TrueType face of the glyph provider, shared by
// every font name and style that leads to its file, with the layout facts
// of each (code, pixel size) it measured.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/container_hash.h"
#include "swf/container_string.h"
#include "swf/glyph_entity.h"
#include "swf/membuf.h"
#include "swf/ref_counted.h"

namespace swfrt {

class face_entity : public ref_counted {
public:
    face_entity(const vx_string& file, FT_Face face, membuf* data) : m_file(file), m_data(data), m_face(face) {}
    ~face_entity() override;

    vx_string m_file;
    membuf* m_data;  // owned; the face reads from it in memory mode
    FT_Face m_face;  // null when FreeType could not open the file
    hash<int, glyph_entity*> m_glyphs;  // code | size << 16, owned
};

} // namespace swfrt
