// The sound tags. Without a sound handler (this program installs none) they
// are read up to their header and dropped without a message.
#include "swf/membuf.h"
#include "swf/movie_definition.h"
#include "swf/sound.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

namespace {

// Not owned: replacing or clearing the hook deletes nothing.
sound_handler* s_sound_handler = nullptr;
const int s_sample_rate_table[4] = {5512, 11025, 22050, 44100};

// The rest of the tag body.
void read_rest(stream* in, membuf* out)
{
    // With the tag ending at 120 and the stream at 100, 20 bytes are asked for. At or past the end
    // the buffer is left as it was.
    const int left = in->get_tag_end_position() - in->get_position();
    if (left <= 0)
        return;
    out->resize(left);
    // The second resize cuts the buffer to the count read_bytes returns, so a short read leaves no
    // unread bytes at its end.
    out->resize(in->read_bytes(out->data(), left));
}

} // namespace

void set_sound_handler(sound_handler* handler)
{
    s_sound_handler = handler;
}

sound_handler* get_sound_handler()
{
    return (s_sound_handler && s_sound_handler->is_open()) ? s_sound_handler : nullptr;
}

int get_sample_rate(int index)
{
    // The mask keeps the index within the table: 5 becomes 1, which gives 11025.
    return s_sample_rate_table[index & 3];
}

sound_sample::~sound_sample()
{
    // The handler is looked up at destruction, so no call is made once the hook is cleared or the
    // handler has closed.
    if (sound_handler* handler = get_sound_handler())
        handler->delete_sound(m_sound_handler_id);
}

void define_sound_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // Four bit fields fill one byte before the 32-bit count. A byte of 0x2F gives format 2, rate 3
    // and stereo, that is MP3 at 44100 Hz.
    const int format = in->read_uint(4);
    const int rate = in->read_uint(2);
    in->read_uint(1);  // sample size
    const bool stereo = in->read_uint(1) != 0;
    const int sample_count = static_cast<int>(in->read_u32());
    if (!s_sound_handler)
        return;
    sound_handler* handler = get_sound_handler();
    if (!handler)
        return;
    membuf data;
    read_rest(in, &data);
    const int sound_id = handler->create_sound(data.data(), data.size(), sample_count,
                                               static_cast<sound_handler::format_type>(format), get_sample_rate(rate),
                                               stereo);
    def->add_sound_sample(id, new (swf::MEMHINT_DEFAULT) sound_sample(def->get_player(), sound_id));
}

void start_sound_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // No definition tag creates samples without a handler, and nothing
    // plays one: the sound-info record is skipped with the tag.
    def->get_sound_sample(id);
}

void sound_stream_head_loader(stream* in, int, movie_definition_sub* def)
{
    in->read_u8();  // playback
    const int format = in->read_uint(4);
    const int rate = in->read_uint(2);
    in->read_uint(1);  // sample size
    const bool stereo = in->read_uint(1) != 0;
    const int sample_count = in->read_u16();
    // This field is present for MP3 only, so reading it for another format would run past the
    // header.
    if (format == sound_handler::FORMAT_MP3)
        in->read_s16();  // latency seek
    sound_handler* handler = get_sound_handler();
    if (!handler)
        return;
    // The sound starts with no data; the id kept here is what sound_stream_block_loader appends
    // to.
    def->m_stream_sound_id = handler->create_sound(nullptr, 0, sample_count,
                                                   static_cast<sound_handler::format_type>(format),
                                                   get_sample_rate(rate), stereo);
    def->m_stream_sound_format = static_cast<uint32_t>(format);
}

void sound_stream_block_loader(stream* in, int, movie_definition_sub* def)
{
    // A negative id means there is no stream sound to append to, so the block is left unread.
    if (def->m_stream_sound_id < 0)
        return;
    sound_handler* handler = get_sound_handler();
    if (!handler)
        return;
    // Only the first block that reaches a handler sets the start frame; later blocks find it
    // non-negative and keep it.
    if (def->m_stream_sound_start_frame < 0)
        def->m_stream_sound_start_frame = def->get_loading_frame();
    // MP3 blocks open with two 16-bit fields, taken off here so that the handler receives only the
    // sound data.
    if (def->m_stream_sound_format == sound_handler::FORMAT_MP3) {
        in->read_u16();  // sample count
        in->read_s16();  // seek
    }
    membuf data;
    read_rest(in, &data);
    handler->append_sound(def->m_stream_sound_id, data.data(), data.size());
}

} // namespace swfrt
