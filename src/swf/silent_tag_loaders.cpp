// Tags read and dropped: nothing in this runtime depends on them.
#include "swf/container_string.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

void end_loader(stream*, int, movie_definition_sub*)
{
}

void null_loader(stream*, int, movie_definition_sub*)
{
}

// No JPEG decoder: the tables have no reader.
void jpeg_tables_loader(stream*, int, movie_definition_sub*)
{
}

void define_enable_debugger_loader(stream* in, int tag_code, movie_definition_sub*)
{
    if (tag_code == 64)
        in->read_u16();
    vx_string digest;  // never kept, never logged
    in->read_string(&digest);
}

void define_metadata_loader(stream* in, int, movie_definition_sub*)
{
    vx_string xml;
    in->read_string(&xml);
}

void define_video_loader(stream* in, int, movie_definition_sub*)
{
    in->read_u16();
}

void video_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    def->get_character_def(id);
}

void define_tabindex_loader(stream* in, int, movie_definition_sub*)
{
    in->read_u16();
    in->read_u16();
}

void define_file_attribute_loader(stream* in, int, movie_definition_sub* def)
{
    def->m_flags[0] = in->read_u8();
    in->read_uint(24);
}

} // namespace swfrt
