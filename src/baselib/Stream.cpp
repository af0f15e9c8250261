#include "baselib/Stream.h"

#include <cstdint>

#include "baselib/StreamBytes.h"

using StreamBytes::GetBE;
using StreamBytes::GetLE;

void CStream::ReadBytes(unsigned char* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = 0;
    Read(dst, n);
}

int CStream::ReadByte()
{
    unsigned char b[1];
    ReadBytes(b, 1);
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
    return static_cast<int16_t>(GetLE(b, 2));
}

int CStream::ReadUShortLE()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<int>(GetLE(b, 2));
}

int CStream::ReadIntLE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return static_cast<int32_t>(GetLE(b, 4));
}

unsigned int CStream::ReadUIntLE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return GetLE(b, 4);
}

int CStream::ReadShortBE()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<int16_t>(GetBE(b, 2));
}

int CStream::ReadUShortBE()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<int>(GetBE(b, 2));
}

int CStream::ReadIntBE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return static_cast<int32_t>(GetBE(b, 4));
}

unsigned int CStream::ReadUIntBE()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    return GetBE(b, 4);
}

void CStream::WriteByte(int v)
{
    uint8_t b[1] = {static_cast<uint8_t>(v)};
    Write(b, 1);
}

void CStream::WriteShortLE(int v)
{
    uint8_t b[2];
    StreamBytes::PutLE(b, static_cast<uint32_t>(v), 2);
    Write(b, 2);
}

void CStream::WriteIntLE(int v)
{
    uint8_t b[4];
    StreamBytes::PutLE(b, static_cast<uint32_t>(v), 4);
    Write(b, 4);
}

void CStream::WriteShortBE(int v)
{
    uint8_t b[2];
    StreamBytes::PutBE(b, static_cast<uint32_t>(v), 2);
    Write(b, 2);
}

void CStream::WriteIntBE(int v)
{
    uint8_t b[4];
    StreamBytes::PutBE(b, static_cast<uint32_t>(v), 4);
    Write(b, 4);
}
