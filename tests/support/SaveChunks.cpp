/*
 * Splits a container file into chunk headers and raw bodies, and joins such chunks into a file
 * again. Bodies are neither unpacked nor checked, so two files compare equal only if their stored
 * bytes do. A test can read a file, change the vector and write it back as a variant.
 */
#include "support/SaveChunks.h"

#include <fstream>
#include <iterator>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"

std::vector<SFileChunk> ReadFileChunks(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SFileChunk> chunks;
    size_t pos = J6::kFileHeaderSize;
    if (bytes.size() < pos)
        return chunks;
    while (pos + J6::kChunkHeaderBytes <= bytes.size()) {
        SFileChunk c;
        c.header = J6::DecodeChunkHeader(bytes.data() + pos);
        pos += J6::kChunkHeaderBytes;
        // Compares with the bytes left instead of adding to pos, which cannot wrap since pos is at
        // most the size here. A chunk that claims more than is left also discards the chunks
        // already read.
        if (c.header.storedSize > bytes.size() - pos)
            return {};
        c.body.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + c.header.storedSize));
        pos += c.header.storedSize;
        chunks.push_back(std::move(c));
    }
    return chunks;
}

std::vector<int> FileChunkTypes(const std::vector<SFileChunk>& chunks)
{
    std::vector<int> types;
    for (const SFileChunk& c : chunks)
        types.push_back(c.header.type);
    return types;
}

// The result points into chunks, so it dies with that vector or when the vector is reallocated; do
// not pass a temporary.
const SFileChunk* FindFileChunk(const std::vector<SFileChunk>& chunks, uint16_t type)
{
    for (const SFileChunk& c : chunks)
        if (c.header.type == type)
            return &c;
    return nullptr;
}

std::vector<int> DifferingChunks(const std::string& a, const std::string& b)
{
    const std::vector<SFileChunk> first = ReadFileChunks(a);
    const std::vector<SFileChunk> second = ReadFileChunks(b);
    if (first.empty() || FileChunkTypes(first) != FileChunkTypes(second))
        return {-1};
    std::vector<int> differing;
    // Compares by position, so a type that occurs twice can be listed twice. Differences in other
    // header fields are not reported.
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i].header.type != ChunkType::kGeneral && first[i].body != second[i].body)
            differing.push_back(first[i].header.type);
    return differing;
}

bool WriteFileChunks(const std::string& path, const std::vector<SFileChunk>& chunks)
{
    // Starts zero-filled: the marker takes bytes 0 to 3, the type bytes 4 to 7, and any further
    // header bytes stay 0.
    std::vector<uint8_t> bytes(J6::kFileHeaderSize);
    ByteOrder::PutLE32(bytes.data(), J6::kFileMarker);
    ByteOrder::PutLE32(bytes.data() + 4, J6::kFileType);
    for (const SFileChunk& c : chunks) {
        uint8_t head[J6::kChunkHeaderBytes];
        J6::SChunkHeader h = c.header;
        // Taken from the body, so a test may resize a body without touching its header; the other
        // header fields are written as given.
        h.storedSize = static_cast<uint32_t>(c.body.size());
        J6::EncodeChunkHeader(h, head);
        bytes.insert(bytes.end(), head, head + sizeof head);
        bytes.insert(bytes.end(), c.body.begin(), c.body.end());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
