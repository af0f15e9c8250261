/*
 * Collects a chunked file in one growing byte buffer and writes it out at the end. The constructor
 * lays down the file header, and each added chunk appends an encoded header followed by its body,
 * so chunks end up in the order of the calls. Packed chunks are compressed first and then take the
 * same path as raw ones.
 */
#include "mapwriter/ChunkFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/LZHL.h"

namespace mapwriter {

CChunkFileWriter::CChunkFileWriter(uint32_t checksum, uint32_t fileType) : m_vBytes(J6::kFileHeaderSize)
{
    ByteOrder::PutLE32(m_vBytes.data(), checksum);
    ByteOrder::PutLE32(m_vBytes.data() + 4, fileType);
}

std::vector<uint8_t> CChunkFileWriter::Pack(const void* data, size_t n)
{
    // Twice the input plus 64 bytes leaves room for data that grows when packed; the buffer is cut
    // to the real size afterwards.
    std::vector<uint8_t> out(n * 2 + 64);
    LZHL_CHANDLE c = LZHLCreateCompressor();
    const unsigned int sz = LZHLCompress(c, out.data(), static_cast<unsigned int>(out.size()),
                                         static_cast<const unsigned char*>(data), static_cast<unsigned int>(n));
    LZHLDestroyCompressor(c);
    out.resize(sz);
    return out;
}

void CChunkFileWriter::AddWithHeader(const J6::SChunkHeader& header, const void* body, size_t n)
{
    uint8_t h[J6::kChunkHeaderBytes];
    J6::EncodeChunkHeader(header, h);
    AddBytes(h, sizeof h);
    AddBytes(body, n);
}

void CChunkFileWriter::AddBytes(const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // With n = 0 the pointer is not touched, so a chunk without a body may pass null.
    if (n)
        m_vBytes.insert(m_vBytes.end(), p, p + n);
}

void CChunkFileWriter::AddRaw(uint16_t type, uint16_t sub, const void* data, size_t n, uint32_t param)
{
    J6::SChunkHeader h;
    h.type = type;
    h.sub = sub;
    h.storedSize = static_cast<uint32_t>(n);
    h.param = param;
    AddWithHeader(h, data, n);
}

bool CChunkFileWriter::AddPacked(uint16_t type, uint16_t sub, const void* data, size_t n, uint32_t param)
{
    if (n == 0 || n > 0xFFFFFFF0u)
        return false;  // a packed body announces a nonzero size
    // Packing happens before anything is appended, so a failure leaves the buffer as it was.
    const std::vector<uint8_t> packed = Pack(data, n);
    if (packed.empty())
        return false;
    J6::SChunkHeader h;
    h.type = type;
    h.sub = sub;
    h.storedSize = static_cast<uint32_t>(packed.size());
    h.unpackedSize = static_cast<uint32_t>(n);
    h.param = param;
    AddWithHeader(h, packed.data(), packed.size());
    return true;
}

bool CChunkFileWriter::WriteTo(const std::string& path, std::string* error) const
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error)
            *error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(m_vBytes.data(), 1, m_vBytes.size(), f) == m_vBytes.size();
    // fclose stands first so that it runs even after a short write, and its own failure also makes
    // the result false.
    ok = std::fclose(f) == 0 && ok;
    if (!ok && error)
        *error = "cannot write '" + path + "'";
    return ok;
}

} // namespace mapwriter
