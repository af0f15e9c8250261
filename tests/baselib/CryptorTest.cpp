/*
 * Pins down the bytes that Cryptor produces and the chunk header scrambling that is built on it. A
 * helper exposes the raw keystream, and most tests compare scrambled data or differently written
 * keys through it, while others look at the three registers directly. The keystream depends on the
 * key and on how many characters came before, so two results are comparable only from objects
 * keyed alike and advanced equally far.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "baselib/ChunkScrambler.h"
#include "baselib/Cryptor.h"

namespace {

// The transform XORs the keystream into its byte, so feeding zeros returns the keystream itself.
// With setKey false the key is not read, which is why nullptr may be passed then.
std::vector<uint8_t> Keystream(const char* key, bool setKey, int n)
{
    Cryptor c;
    if (setKey)
        c.Set_Key(key);
    std::vector<uint8_t> out(n, 0);
    for (auto& b : out)
        c.Transform_Char(b);
    return out;
}

TEST(Cryptor, HeaderTransformIsItsOwnInverse)
{
    unsigned char header[24];
    for (int i = 0; i < 24; ++i)
        header[i] = static_cast<unsigned char>(i * 7 + 1);
    unsigned char copy[24];
    std::memcpy(copy, header, 24);
    J6::ScrambleChunkHeader(header, 24);
    // Without this check a transform that changed nothing would pass the round trip too.
    EXPECT_NE(std::memcmp(copy, header, 24), 0);
    J6::ScrambleChunkHeader(header, 24);
    EXPECT_EQ(std::memcmp(copy, header, 24), 0);
}

TEST(Cryptor, HeaderKeystreamIsPartOfTheFormat)
{
    // Every map and save depends on these bytes; they must never change.
    const std::vector<uint8_t> expected = Keystream(J6::kChunkHeaderKey, true, 24);
    unsigned char zeros[24] = {};
    J6::ScrambleChunkHeader(zeros, 24);
    EXPECT_EQ(std::vector<uint8_t>(zeros, zeros + 24), expected);
    // Comparing with Keystream alone would still pass if the algorithm changed, because both sides
    // would change together. The literal bytes catch that.
    const uint8_t pinned[24] = {0x44, 0x3E, 0x87, 0x7F, 0xED, 0xE5, 0x6E, 0xC2, 0xEA, 0xEE, 0xA7, 0x01,
                               0xE0, 0x32, 0x8B, 0x86, 0x7E, 0x16, 0x8C, 0x40, 0xCD, 0xEF, 0xD5, 0x18};
    EXPECT_EQ(expected, std::vector<uint8_t>(pinned, pinned + 24));
}

TEST(Cryptor, ScramblingAnyLengthUsesTheFreshlyKeyedKeystream)
{
    for (int n : {1, 23, 24, 64, 65, 300}) {
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        // The cast wraps at 256: i = 20 gives 265, stored as 9.
        for (int i = 0; i < n; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 13 + 5);
        std::vector<uint8_t> expected = Keystream(J6::kChunkHeaderKey, true, n);
        for (int i = 0; i < n; ++i)
            expected[static_cast<size_t>(i)] ^= bytes[static_cast<size_t>(i)];
        J6::ScrambleChunkHeader(bytes.data(), static_cast<unsigned long>(n));
        EXPECT_EQ(bytes, expected) << n;
    }
}

TEST(Cryptor, KeyTextIsCutOrRepeatedToTwelveCharacters)
{
    EXPECT_EQ(Keystream("abc", true, 32), Keystream("abcabcabcabc", true, 32));
    // The key has 15 characters; the last three have no effect.
    EXPECT_EQ(Keystream("123456789012xyz", true, 32), Keystream("123456789012", true, 32));
    EXPECT_EQ(Keystream(J6::kChunkHeaderKey, true, 32), Keystream("739147025836", true, 32));
    EXPECT_NE(Keystream("abc", true, 32), Keystream("abd", true, 32));
}

TEST(Cryptor, EmptyKeyUsesTheDefaultKeyNotTheSeeds)
{
    EXPECT_EQ(Keystream("", true, 32), Keystream("DefaultKey!!", true, 32));
    EXPECT_NE(Keystream("", true, 32), Keystream(nullptr, false, 32));
}

TEST(Cryptor, RegisterLoading)
{
    Cryptor c;
    c.Set_Key("ABCDEFGHIJKL");
    // Each register takes four characters, the first in the highest byte: A is 0x41 and D is 0x44,
    // giving 0x41424344.
    EXPECT_EQ(c.R1(), 0x41424344u);
    EXPECT_EQ(c.R2(), 0x45464748u);
    EXPECT_EQ(c.R3(), 0x494A4B4Cu);
    // A character of 128 or more sets every bit above its byte.
    Cryptor c3;
    // The literal is split because a hex escape swallows every hex digit after it, and E and F are
    // hex digits.
    c3.Set_Key("ABC\x80" "EFGHIJKL");
    EXPECT_EQ(c3.R1(), 0xFFFFFF80u);
}

TEST(Cryptor, TransformStringKeysAndTransformsInPlace)
{
    char text[] = "hello";
    Cryptor a;
    a.Transform_String("key", text);
    Cryptor b;
    b.Set_Key("key");
    std::string expected = "hello";
    for (char& ch : expected) {
        // Transform_Char changes an unsigned char in place, so each character goes through a copy
        // and is stored back.
        unsigned char u = static_cast<unsigned char>(ch);
        b.Transform_Char(u);
        ch = static_cast<char>(u);
    }
    EXPECT_EQ(std::string(text), expected);
    // An empty text only keys the object.
    char empty[] = "";
    Cryptor e;
    e.Transform_String("key", empty);
    Cryptor k;
    k.Set_Key("key");
    EXPECT_EQ(e.R1(), k.R1());
    EXPECT_EQ(e.R2(), k.R2());
    EXPECT_EQ(e.R3(), k.R3());
}

TEST(Cryptor, WeakTransformUsesOnlyTheFirstRegister)
{
    Cryptor a, b;
    // Both keys start with the same four characters, so R1 is equal while R2 and R3 differ.
    a.Set_Key("sameR1xxxxxx");
    b.Set_Key("sameR1yyyyyy");
    const uint32_t r2 = a.R2(), r3 = a.R3();
    unsigned char x = 0x5A, y = 0x5A;
    a.Weak_Transform_Char(x);
    b.Weak_Transform_Char(y);
    EXPECT_EQ(x, y);
    EXPECT_EQ(a.R2(), r2);
    EXPECT_EQ(a.R3(), r3);
}

} // namespace
