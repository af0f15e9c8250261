/*
 * Closes the FreeType face before deleting the buffer it may read.
 */
#include "swf/face_entity.h"

namespace swfrt {

face_entity::~face_entity()
{
    if (m_face)
        FT_Done_Face(m_face);
    for (auto& entry : m_glyphs)
        delete entry.second;
    delete m_data;
}

} // namespace swfrt
