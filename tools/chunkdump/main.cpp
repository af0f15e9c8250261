// chunkdump: lists the chunks of a map, save or settings file, one line per
// chunk: type, sub-id, stored size, unpacked size, packed or raw, parameter.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/J6ChunkHeader.h"

namespace {

const char kUsage[] =
    "usage: chunkdump FILE\n"
    "Prints the file's checksum word, then one line per chunk:\n"
    "type, sub-id, stored size, unpacked size, packed or raw, parameter.\n";

int Fail(const std::string& text)
{
    std::fprintf(stderr, "chunkdump: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2)
        return Fail("bad arguments (see chunkdump --help)");
    FILE* f = std::fopen(argv[1], "rb");
    if (!f)
        return Fail(std::string("cannot open '") + argv[1] + "': " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    // The length test comes first, so the type word at offset 4 is read just when a whole file
    // header is there; an empty file ends here too.
    if (bytes.size() < J6::kFileHeaderSize || ByteOrder::GetLE32(bytes.data() + 4) != J6::kFileType)
        return Fail(std::string("'") + argv[1] + "' is not a chunked container (file type 31)");
    std::printf("checksum 0x%08X\n", ByteOrder::GetLE32(bytes.data()));
    size_t pos = J6::kFileHeaderSize;
    // pos stays at or below the size, so the subtractions in this loop cannot wrap round; a file
    // that ends right after its header lists no chunk and succeeds.
    while (pos < bytes.size()) {
        if (bytes.size() - pos < J6::kChunkHeaderBytes)
            return Fail("chunk header cut short at offset " + std::to_string(pos));
        const J6::SChunkHeader h = J6::DecodeChunkHeader(bytes.data() + pos);
        pos += J6::kChunkHeaderBytes;
        // An unpacked size of 0 marks a body stored raw. The line goes out before the body is
        // checked, so the chunk that breaks a cut file is still listed ahead of the error.
        std::printf("type %u sub %u stored %u unpacked %u %s param %u\n", h.type, h.sub, h.storedSize,
                    h.unpackedSize, h.unpackedSize ? "packed" : "raw", h.param);
        // Comparing with the bytes left, not with pos + storedSize, keeps a huge stored size from
        // overflowing the sum.
        if (h.storedSize > bytes.size() - pos)
            return Fail("chunk body runs past the end of the file at offset " + std::to_string(pos));
        pos += h.storedSize;
    }
    return 0;
}
