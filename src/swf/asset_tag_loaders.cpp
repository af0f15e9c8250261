// ExportAssets and ImportAssets, and the texture-loader hook through which
// exported bitmaps take the game's own textures.
#include "swf/bitmap_character.h"
#include "swf/font.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/sound.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

namespace {

// Null until a host registers a hook. export_loader tests it before use, so movies load with their
// own images when no hook is set.
texture_loader_callback s_texture_loader_callback = nullptr;

// A movie names its imports relative to the movie folder: absolute paths,
// drive letters and ".." parts would reach files outside it.
bool is_relative_url(const char* url)
{
    // The tests run left to right, so url[1] is read only when url[0] is not the terminator; a
    // one-letter url reads its own zero there. "C:pics" is refused by the colon at index 1.
    if (!url[0] || url[0] == '/' || url[0] == '\\' || url[1] == ':')
        return false;
    const char* part = url;
    for (const char* p = url;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            // Only a part of exactly two dots is refused. In "a/../b" the second slash closes a
            // part of length 2 and the answer is false, while "a/..b" has a last part of length 3
            // and passes.
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*p == 0)
                return true;
            part = p + 1;
        }
    }
}

} // namespace

void register_texture_loader_callback(texture_loader_callback loader)
{
    s_texture_loader_callback = loader;
}

texture_loader_callback get_texture_loader_callback()
{
    return s_texture_loader_callback;
}

bool get_verbose_parse()
{
    return false;
}

void export_loader(stream* in, int, movie_definition_sub* def)
{
    const int end = in->get_tag_end_position();
    const int count = in->read_u16();
    // The position test ends the loop when the count promises more entries than the tag holds.
    for (int i = 0; i < count && in->get_position() < end; ++i) {
        const int id = in->read_u16();
        vx_string name;
        in->read_string(&name);
        // The lookups run in a fixed order and the first hit wins: an id known both as a font and
        // as a character is exported as the font.
        if (font* f = def->get_font(id)) {
            def->export_resource(name, f);
        } else if (character_def* ch = def->get_character_def(id)) {
            def->export_resource(name, ch);
        } else if (bitmap_character_def* bitmap = def->get_bitmap_character(id)) {
            def->export_resource(name, bitmap);
            bitmap_info* info = bitmap->get_bitmap_info();
            if (s_texture_loader_callback && info) {
                // The hook is asked by export name and the bitmap's own size. A null answer keeps
                // the image the movie brought along.
                if (video_texture* texture =
                        s_texture_loader_callback(name.c_str(), info->get_width(), info->get_height()))
                    info->set_texture(texture);
            }
        } else if (sound_sample* sample = def->get_sound_sample(id)) {
            def->export_resource(name, sample);
        } else {
            log_error("export error: don't know how to export resource '%s'\n", name.c_str());
        }
    }
}

void import_loader(stream* in, int, movie_definition_sub* def)
{
    vx_string url;
    in->read_string(&url);
    const int count = in->read_u16();
    player* owner = def->get_player();
    movie_definition* source = nullptr;
    // Without a player, or with a refused url, source stays null and the check below reports the
    // import as failed.
    if (owner && is_relative_url(url.c_str())) {
        source = owner->create_movie(url.c_str());
        // The url is tried as written first. The second try puts the work folder in front with no
        // separator added, so the folder text has to end in one.
        if (!source && *owner->get_workdir()) {
            vx_string full(owner->get_workdir());
            full += url;
            source = owner->create_movie(full.c_str());
        }
    }
    // The type test must come before the static_cast below, since create_movie returns only the
    // base type.
    if (!source || !source->is(AS_MOVIE_DEF_IMPL)) {
        log_error("can't import movie from url %s\n", url.c_str());
        return;
    }
    movie_definition_sub* movie = static_cast<movie_definition_sub*>(source);
    const int end = in->get_tag_end_position();
    for (int i = 0; i < count && in->get_position() < end; ++i) {
        const int id = in->read_u16();
        vx_string name;
        in->read_string(&name);
        // Id and name have both been read by now, so skipping a name the source does not export
        // leaves the stream at the next entry.
        character_def* resource = movie->get_exported_resource(name);
        if (!resource)
            continue;
        // The resource is filed under the id of the importing movie, not the one it has in its
        // source. Fonts are tested first because they go to add_font rather than add_character.
        if (resource->is(AS_FONT))
            def->add_font(id, static_cast<font*>(resource));
        else if (resource->is(AS_CHARACTER_DEF))
            def->add_character(id, resource);
    }
}

} // namespace swfrt
