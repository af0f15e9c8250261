// The inflating stream over arbitrary bytes, against zlib run over the same
// bytes in one go. Whatever the stream delivers, read in chunks of any size
// and again after seeking back, is the reference output at that position;
// seeks and the seek to the end stay within the output; once the stream has
// reported its end, destroying it leaves the source right after the
// compressed data. The first two bytes choose how many bytes precede the
// zlib stream and the chunk sizes.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "swf/vx_file.h"
#include "swf/zlib_adapter.h"
#include "swf_mem_source.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Kept from input to input (only its size is reset), so that a large output
// is not grown, cleared and paged in afresh every time; the reference's own
// inflater is reset to its initial state instead of made anew.
struct reference {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
    size_t size = 0;
    bool ended = false;   // the stream's end was reached
    size_t consumed = 0;  // compressed bytes up to and including the trailer
};

z_stream* reference_inflater()
{
    static z_stream* s_z = [] {
        static z_stream z;
        std::memset(&z, 0, sizeof z);
        return inflateInit(&z) == Z_OK ? &z : nullptr;
    }();
    return s_z && inflateReset(s_z) == Z_OK ? s_z : nullptr;
}

const reference& inflate_reference(const uint8_t* data, size_t size)
{
    static reference r;
    r.size = 0;
    r.ended = false;
    r.consumed = 0;
    z_stream* z = reference_inflater();
    check(z != nullptr);
    z->next_in = const_cast<Bytef*>(data);
    z->avail_in = static_cast<uInt>(size);
    constexpr size_t step = 16384;
    for (;;) {
        if (r.capacity - r.size < step) {
            const size_t grown = r.capacity * 2 > r.size + step ? r.capacity * 2 : r.size + step;
            std::unique_ptr<uint8_t[]> bytes(new uint8_t[grown]);
            if (r.size > 0)
                std::memcpy(bytes.get(), r.bytes.get(), r.size);
            r.bytes = std::move(bytes);
            r.capacity = grown;
        }
        z->next_out = r.bytes.get() + r.size;
        z->avail_out = step;
        const int result = inflate(z, Z_SYNC_FLUSH);
        r.size += step - z->avail_out;
        if (result == Z_STREAM_END) {
            r.ended = true;
            r.consumed = z->total_in;
            break;
        }
        if (result != Z_OK || (z->avail_out != 0 && z->avail_in == 0))
            break;  // an error, or all input used
    }
    return r;
}

bool matches(const reference& r, int position, const uint8_t* bytes, int count)
{
    return position >= 0 && static_cast<size_t>(position) + static_cast<size_t>(count) <= r.size &&
           (count == 0 || std::memcmp(r.bytes.get() + position, bytes, static_cast<size_t>(count)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Deflate expands at most about 1000 times: this bounds the output.
    if (size < 2 || size > 16384)
        return 0;
    const int prefix = data[0] & 7;
    uint32_t seed = static_cast<uint32_t>(data[0]) << 8 | data[1];
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    data += 2;
    size -= 2;
    if (static_cast<size_t>(prefix) > size)
        return 0;
    const reference& expected = inflate_reference(data + prefix, size - static_cast<size_t>(prefix));
    const int total = static_cast<int>(expected.size);

    swf_mem_source source(data, size);
    swfrt::vx_file* file = source.open();
    file->set_position(prefix);
    swfrt::vx_file* inflater = swfrt::zlib_adapter::make_inflater(file);

    // Everything, in chunks of varying size.
    static std::vector<uint8_t> buffer(8192);
    int delivered = 0;
    for (;;) {
        const int want = 1 + static_cast<int>(next() % 8192);
        const int got = inflater->read_bytes(buffer.data(), want);
        check(got >= 0 && got <= want);
        if (got == 0)
            break;
        check(matches(expected, delivered, buffer.data(), got));
        delivered += got;
        check(inflater->get_position() == delivered);
    }
    if (inflater->get_eof())
        check(expected.ended && delivered == total);

    // Back to a position already read, and on from there.
    const int target = static_cast<int>(next() % static_cast<uint32_t>(delivered + 1));
    const int reached = inflater->set_position(target);
    check(reached >= 0 && reached <= total);
    if (reached == target) {
        const int got = inflater->read_bytes(buffer.data(), 1 + static_cast<int>(next() % 8192));
        check(got >= 0 && matches(expected, target, buffer.data(), got));
    }

    const int end = inflater->go_to_end();
    check(end >= 0 && end <= total);
    const bool at_end = inflater->get_eof();
    if (at_end)
        check(expected.ended && end == total);
    delete inflater;
    if (at_end)
        check(static_cast<size_t>(source.pos) == static_cast<size_t>(prefix) + expected.consumed);
    check(source.pos >= 0 && source.pos <= source.size);
    delete file;
    return 0;
}
