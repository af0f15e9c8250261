#pragma once
// Entry points of the LZHL codec. Handles are opaque; a compressor or a
// decompressor serves one stream, block after block.
#include <cstdint>

using LZHL_CHANDLE = void*;
using LZHL_DHANDLE = void*;

// Output room sufficient for compressing n bytes in one call in all but
// pathological cases; LZHLCompress still checks the room it is given.
unsigned int LZHLCompressorCalcMaxBuf(unsigned int n);
LZHL_CHANDLE LZHLCreateCompressor();
// Compresses src[0..n-1] into one block at dst. Returns the block size, or 0
// when the block would not fit in dstSize bytes; after a 0 the stream is
// broken and the compressor must be destroyed.
unsigned int LZHLCompress(LZHL_CHANDLE handle, unsigned char* dst, unsigned int dstSize,
                          const unsigned char* src, unsigned int n);
void LZHLDestroyCompressor(LZHL_CHANDLE handle);

LZHL_DHANDLE LZHLCreateDecompressor();
// Decodes one block; see LZHLDecompressor::decompress. Bytes of the room
// beyond the output may serve as scratch (long matches copy in words).
int LZHLDecompress(LZHL_DHANDLE handle, unsigned char* dst, unsigned int* dstSize,
                   const unsigned char* src, unsigned int* srcSize);
void LZHLDestroyDecompressor(LZHL_DHANDLE handle);

// The most bytes that n packed bytes can unpack to: a match of the longest
// length (521 bytes) takes at least 24 bits. A body announcing more is
// damaged whatever it holds.
inline uint64_t LZHLMaxUnpackedSize(unsigned int n)
{
    return static_cast<uint64_t>(n) * 174u + 521u;
}

// Unpacks a whole packed body, block after block, through one decompressor.
// True only when the input is used up and exactly dstSize bytes came out.
bool LZHLUnpackAll(unsigned char* dst, unsigned int dstSize, const unsigned char* src, unsigned int srcSize);
