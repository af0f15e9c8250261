/*
 * Builds the typed reads and writes on the virtual Read and Write of a derived stream. Each read
 * fetches its bytes through ReadBytes and assembles them in the named byte order; each write lays
 * the bytes out first and passes them on in one call. The counts that Read and Write return are
 * dropped, so a typed call does not reveal a short transfer.
 */
#include "baselib/Stream.h"

#include <cstdint>

#include "Utils/ByteOrder.h"

void CStream::ReadBytes(unsigned char* dst, int n)
{
    // Cleared first because Read may deliver fewer bytes: with only 0x34 left, ReadShortLE gives
    // 0x0034 and ReadShortBE 0x3400.
    for (int i = 0; i < n; ++i)
        dst[i] = 0;
    Read(dst, n);
}

int CStream::ReadByte()
{
    unsigned char b[1];
    ReadBytes(b, 1);
    // The cast carries the sign: 0xFF gives -1, where ReadUByte gives 255.
    return static_cast<int8_t>(b[0]);
}

int CStream::ReadUByte()
{
    unsigned char b[1];
    ReadBytes(b, 1);
    return b[0];
}

int CStream::ReadShortLE()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    // Narrowing to 16 bits before widening keeps the sign: bytes FE FF give -2, not 65534.
    return static_cast<int16_t>(ByteOrder::GetLE16(b));
}

int CStream::ReadUShortLE()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<int>(ByteOrder::GetLE16(b));
}

int CStream::ReadIntLE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return static_cast<int32_t>(ByteOrder::GetLE32(b));
}

unsigned int CStream::ReadUIntLE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return ByteOrder::GetLE32(b);
}

int CStream::ReadShortBE()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<int16_t>(ByteOrder::GetBE16(b));
}

int CStream::ReadUShortBE()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<int>(ByteOrder::GetBE16(b));
}

int CStream::ReadIntBE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return static_cast<int32_t>(ByteOrder::GetBE32(b));
}

unsigned int CStream::ReadUIntBE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return ByteOrder::GetBE32(b);
}

void CStream::WriteByte(int v)
{
    // Higher bits are dropped: 300 is written as 44, and -1 as 0xFF.
    uint8_t b[1] = {static_cast<uint8_t>(v)};
    Write(b, 1);
}

void CStream::WriteShortLE(int v)
{
    uint8_t b[2];
    ByteOrder::PutLE16(b, static_cast<uint16_t>(v));
    Write(b, 2);
}

void CStream::WriteIntLE(int v)
{
    uint8_t b[4];
    ByteOrder::PutLE32(b, static_cast<uint32_t>(v));
    Write(b, 4);
}

void CStream::WriteShortBE(int v)
{
    uint8_t b[2];
    ByteOrder::PutBE16(b, static_cast<uint16_t>(v));
    Write(b, 2);
}

void CStream::WriteIntBE(int v)
{
    uint8_t b[4];
    ByteOrder::PutBE32(b, static_cast<uint32_t>(v));
    Write(b, 4);
}
