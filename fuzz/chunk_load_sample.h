/*
 * Writes and reads back a small tagged stream: a head signature, a version, a count, the items and
 * a tail signature. Save and Load mirror each other field by field, so a change to one needs the
 * same change in the other. The kind stored before each item decides what follows it, and from
 * version 3 on a position word precedes the tail. Load raises CJ6InvalidMapException itself where
 * a block's length or a repeated read does not fit.
 */
#pragma once
// A stand-in persistent object for the chunk_load fuzz target: versions,
// ranged counts, signatures, strings, length-prefixed blocks and read-ahead,
// the things real loaders do with a chunk stream.
#include <cstdint>
#include <vector>

#include "Utils/game_string.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/J6Serial.h"
#include "baselib/QWException.h"

class CChunkLoadSample : public IJ6ChunkObject {
public:
    static constexpr unsigned int kHead = 0x4B4E4843;  // "CHNK"
    static constexpr unsigned int kTail = 0x4C494154;  // "TAIL"
    // Load takes kWord to kPeek as its range check, so a new kind has to extend that range and
    // needs its own case, or it is handled as a block.
    enum : unsigned int { kWord = 0, kText = 1, kBlock = 2, kPeek = 3 };

    struct SItem {
        // The kind tells which one of the other fields is saved; the rest keep their defaults
        // after a load.
        unsigned int kind = kWord;
        unsigned int word = 0;
        game_string text;
        std::vector<uint8_t> block;
    };

    unsigned int version = 2;
    std::vector<SItem> items;

    void Save(IJ6Chunk& c) override
    {
        c.SaveSignature(kHead);
        c.SaveUnsigned32(version);
        c.SaveUnsigned32(static_cast<unsigned int>(items.size()));
        for (const SItem& it : items) {
            c.SaveUnsigned32(it.kind);
            switch (it.kind) {
            case kWord:
            case kPeek:
                c.SaveUnsigned32(it.word);
                break;
            case kText:
                Serial::SerializeOut(c, it.text.c_str());
                break;
            default:
                c.SaveUnsigned32(static_cast<unsigned int>(it.block.size()));
                c.Save(it.block.data(), static_cast<unsigned int>(it.block.size()));
                break;
            }
        }
        // Tell gives the place of the position word itself, and the 4 steps over it: at 20 the
        // word stored is 24, where the tail starts.
        if (version >= 3)
            c.SaveUnsigned32(static_cast<unsigned int>(c.Tell() + 4));  // the tail follows
        c.SaveSignature(kTail);
    }

    void Load(IJ6Chunk& c) override
    {
        c.LoadSignature(kHead);
        version = c.LoadUnsigned32(1, 3);
        unsigned int count = c.LoadUnsigned32(0, 10000);
        // A load replaces what the object held. Items are then added as they are read, so a false
        // count reserves no room ahead.
        items.clear();
        for (unsigned int i = 0; i < count; ++i) {
            SItem it;
            it.kind = c.LoadUnsigned32(kWord, kPeek);
            switch (it.kind) {
            case kWord:
                it.word = c.LoadUnsigned32();
                break;
            case kPeek: {
                // The position is taken before the first read, so that Seek can return to it and
                // the same word is read twice. Both reads must agree, which tests that going back
                // restores the stream's place.
                int at = c.Tell();
                unsigned int ahead = c.LoadUnsigned32();
                c.Seek(at);
                it.word = c.LoadUnsigned32();
                if (it.word != ahead)
                    throw CJ6InvalidMapException();
                break;
            }
            case kText:
                Serial::SerializeIn(c, it.text);
                break;
            default: {
                unsigned int n = c.LoadUnsigned32();
                // The length is compared with what is left before resize, so a length such as
                // 0xFFFFFFFF raises the exception instead of asking for 4 GB.
                if (n > c.BytesLeft())
                    throw CJ6InvalidMapException();
                it.block.resize(n);
                c.Load(it.block.data(), n);
                break;
            }
            }
            items.push_back(static_cast<SItem&&>(it));
        }
        if (version >= 3) {
            // A stored position to jump to, as an index table would give.
            unsigned int to = c.LoadUnsigned32();
            // In a stream made by Save this lands where reading already stands. With any other
            // position, the load succeeds only if the tail signature is found there.
            c.Seek(static_cast<int>(to));
        }
        c.LoadSignature(kTail);
    }
};
