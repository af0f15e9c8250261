/*
 * Checks that the state hash is 64-bit FNV-1a, however the input is cut into runs, and that the
 * hashing chunk feeds it the bytes a save would write.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "baselib/QWException.h"
#include "baselib/StateHash.h"

namespace {

TEST(StateHash, FnvOneAOfKnownInputs)
{
    struct {
        const char* text;
        uint64_t hash;
    } const cases[] = {
        {"", 0xCBF29CE484222325ull},
        {"a", 0xAF63DC4C8601EC8Cull},
        {"foobar", 0x85944171F73967E8ull},
    };
    for (const auto& c : cases) {
        CStateHash h;
        h.Add(c.text, std::strlen(c.text));
        EXPECT_EQ(h.Value(), c.hash) << c.text;
    }
    // The hash carries its state from one Add to the next, so two halves give the value of
    // "foobar".
    CStateHash split;
    split.Add("foo", 3);
    split.Add("bar", 3);
    EXPECT_EQ(split.Value(), cases[2].hash);
}

// Runs of every length up to past several strides, at odd offsets, as the
// byte-by-byte definition.
TEST(StateHash, RunsOfAnyLengthHashAsByteByByte)
{
    uint8_t bytes[41];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    // The data starts at bytes + 1, so lengths run from 0 to 40 within the 41 bytes.
    for (size_t len = 0; len + 1 <= sizeof bytes; ++len) {
        uint64_t expected = CStateHash::kOffsetBasis;
        // The unsigned product wraps modulo 2^64, as the hash requires.
        for (size_t i = 0; i < len; ++i)
            expected = (expected ^ bytes[1 + i]) * CStateHash::kPrime;
        CStateHash h;
        h.Add(bytes + 1, len);
        EXPECT_EQ(h.Value(), expected) << len;
    }
}

TEST(StateHash, TheChunkHashesWhatIsSavedAndRefusesLoads)
{
    CStateHash a, b;
    CStateHashChunk chunk(a);
    chunk.SaveUnsigned32(0x64636261);  // "abcd" little-endian
    chunk.SaveSignature(1);
    // The length is given because the literal contains zero bytes, where strlen would stop after
    // five. The signature adds four bytes, 1 first.
    b.Add("abcd\x01\0\0\0", 8);
    EXPECT_EQ(a.Value(), b.Value());
    EXPECT_EQ(chunk.Tell(), 8);
    EXPECT_EQ(chunk.BytesLeft(), 0u);
    uint8_t buf[4];
    EXPECT_THROW(chunk.Load(buf, 4), CJ6InvalidMapException);
    EXPECT_THROW(chunk.LoadUnsigned32(), CJ6InvalidMapException);
    EXPECT_THROW(chunk.Seek(0), CJ6InvalidMapException);
}

} // namespace
