// lzhl: packs a file into a raw LZHL stream or unpacks one, without any
// header of its own (the chunk headers of a container carry the sizes).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "baselib/LZHL.h"
#include "baselib/ReplaceFile.h"

namespace {

const char kUsage[] =
    "usage: lzhl pack IN OUT [--block BYTES]\n"
    "       lzhl unpack IN OUT\n"
    "Packs IN into a raw LZHL stream (one block, or blocks of BYTES bytes\n"
    "through one compressor) or unpacks such a stream, block after block.\n";

// Returns 1 so that a caller can hand the result straight on as the exit code.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "lzhl: %s\n", text.c_str());
    return 1;
}

// Appends to out; after a read error out may still hold the part read so far, so callers must go
// by the result.
bool ReadAll(const char* path, std::vector<unsigned char>& out, std::string& err)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        err = std::string("cannot open '") + path + "': " + std::strerror(errno);
        return false;
    }
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad)
        err = std::string("cannot read '") + path + "'";
    // The LZHL calls take sizes as unsigned int, so a larger file could not be passed on whole.
    if (!bad && out.size() > 0xFFFFFFF0u) {
        err = std::string("'") + path + "' is too large";
        return false;
    }
    return !bad;
}

bool WriteAll(const char* path, const unsigned char* data, size_t n, std::string& err)
{
    if (ReplaceFileContents(path, data, n))
        return true;
    err = std::string("cannot write '") + path + "': " + std::strerror(errno);
    return false;
}

int Pack(const char* in, const char* out, size_t block)
{
    std::vector<unsigned char> data;
    std::string err;
    if (!ReadAll(in, data, err))
        return Fail(err);
    // Block 0 stands for one block over the whole file.
    if (block == 0)
        block = data.size();
    std::vector<unsigned char> packed;
    LZHL_CHANDLE c = LZHLCreateCompressor();
    size_t from = 0;
    // One compressor serves all the blocks, so they must be unpacked in the same order by one
    // decompressor. 2500 bytes with a block of 1000 become blocks of 1000, 1000 and 500. The loop
    // runs once even for an empty file.
    do {
        const unsigned int n = static_cast<unsigned int>(std::min(block, data.size() - from));
        // Room for incompressible data plus the rebuild markers.
        const size_t room = static_cast<size_t>(n) * 2 + 64;
        const size_t at = packed.size();
        packed.resize(at + room);
        const unsigned int sz = LZHLCompress(c, packed.data() + at, static_cast<unsigned int>(room), data.data() + from, n);
        if (sz == 0) {
            LZHLDestroyCompressor(c);
            return Fail("block does not fit its output room");
        }
        // Cuts the spare room off, so that the next block starts right behind this one.
        packed.resize(at + sz);
        from += n;
    } while (from < data.size());
    LZHLDestroyCompressor(c);
    if (!WriteAll(out, packed.data(), packed.size(), err))
        return Fail(err);
    return 0;
}

// Decodes the whole stream into room bytes; false when it does not decode.
bool UnpackInto(const std::vector<unsigned char>& packed, std::vector<unsigned char>& out, size_t room)
{
    out.resize(room);
    LZHL_DHANDLE d = LZHLCreateDecompressor();
    unsigned int left = static_cast<unsigned int>(packed.size());
    unsigned int free = static_cast<unsigned int>(room);
    bool ok = true;
    do {
        // The call lowers free and left, and both positions are worked out from what remains: with
        // room 1000 and free 400 the next block is written at 600.
        if (!LZHLDecompress(d, out.data() + (room - free), &free, packed.data() + (packed.size() - left), &left)) {
            ok = false;
            break;
        }
    } while (left > 0);
    LZHLDestroyDecompressor(d);
    // Reached after a failure too, so out then holds what free says was written; the caller must
    // not use it.
    out.resize(room - free);
    return ok;
}

int Unpack(const char* in, const char* out)
{
    std::vector<unsigned char> packed;
    std::string err;
    if (!ReadAll(in, packed, err))
        return Fail(err);
    if (packed.empty())
        return Fail(std::string("'") + in + "' holds no LZHL block");
    // A stream carries no size; no symbol yields more than 522 bytes per
    // 24 bits, so the room can grow up to that bound.
    const size_t bound = packed.size() * 174 + 64;
    std::vector<unsigned char> data;
    // The bound is 522 / 3 = 174 bytes per packed byte. For 1000 packed bytes it is 174064 and the
    // first try gets 73536; a second try would get the full bound, as four times the room exceeds
    // it.
    size_t room = std::min(bound, packed.size() * 8 + 65536);
    for (;;) {
        if (room > 0xFFFFFFF0u)
            room = 0xFFFFFFF0u;
        if (UnpackInto(packed, data, room))
            break;
        // A failed decode may just mean too little room, so the stream is called invalid only once
        // the largest room has failed. Each retry decodes from the start with a new decompressor.
        if (room >= bound || room == 0xFFFFFFF0u)
            return Fail(std::string("'") + in + "' is not a valid LZHL stream");
        room = std::min(bound, room * 4);
    }
    // Runs only after a complete decode, so an invalid stream leaves OUT untouched.
    if (!WriteAll(out, data.data(), data.size(), err))
        return Fail(err);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0)
        return Unpack(argv[2], argv[3]);
    // The empty string stands in when there is no argument, since strcmp must not get a null
    // pointer.
    if (std::strcmp(argc >= 2 ? argv[1] : "", "pack") == 0 && (argc == 4 || argc == 6)) {
        size_t block = 0;
        if (argc == 6) {
            char* end = nullptr;
            unsigned long long v = std::strtoull(argv[5], &end, 10);
            // A number with a tail such as 10k stops at the k and is refused. Zero is refused as
            // well, because Pack reads it as no block size given; text without digits also parses
            // to 0.
            if (std::strcmp(argv[4], "--block") != 0 || !end || *end || v == 0 || v > 0x7FFFFFFFull)
                return Fail("bad --block value");
            block = static_cast<size_t>(v);
        }
        return Pack(argv[2], argv[3], block);
    }
    return Fail("bad arguments (see lzhl --help)");
}
