/*
 * Wraps the compressor and decompressor classes in plain functions; handles are cast back
 * unchecked, so each must go only to functions of its own kind and be destroyed once.
 */
#include "baselib/LZHL.h"

#include "baselib/LZHLCompressor.h"
#include "baselib/LZHLDecompressor.h"

unsigned int LZHLCompressorCalcMaxBuf(unsigned int n)
{
    return n + n / 2 + 32;
}

LZHL_CHANDLE LZHLCreateCompressor()
{
    return new LZHLCompressor();
}

unsigned int LZHLCompress(LZHL_CHANDLE handle, unsigned char* dst, unsigned int dstSize, const unsigned char* src,
                          unsigned int n)
{
    return static_cast<LZHLCompressor*>(handle)->compress(dst, dstSize, src, n);
}

void LZHLDestroyCompressor(LZHL_CHANDLE handle)
{
    delete static_cast<LZHLCompressor*>(handle);
}

LZHL_DHANDLE LZHLCreateDecompressor()
{
    return new LZHLDecompressor();
}

int LZHLDecompress(LZHL_DHANDLE handle, unsigned char* dst, unsigned int* dstSize, const unsigned char* src,
                   unsigned int* srcSize)
{
    return static_cast<LZHLDecompressor*>(handle)->decompress(dst, dstSize, src, srcSize);
}

void LZHLDestroyDecompressor(LZHL_DHANDLE handle)
{
    delete static_cast<LZHLDecompressor*>(handle);
}

bool LZHLUnpackAll(unsigned char* dst, unsigned int dstSize, const unsigned char* src, unsigned int srcSize)
{
    LZHLDecompressor d(LZHLDecompressor::Output::kContiguous);
    unsigned int room = dstSize;
    unsigned int left = srcSize;
    // decompress lowers room and left by what it wrote and read, and the offsets follow from them:
    // after a first block of 60 bytes into a dstSize of 100, room is 40 and the next block starts
    // at dst + 60.
    while (left > 0) {
        if (!d.decompress(dst + (dstSize - room), &room, src + (srcSize - left), &left))
            return false;
    }
    // A body must come out at exactly the size it announced.
    return room == 0;
}
