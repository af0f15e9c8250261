// The map information reader on arbitrary files, with and without the
// preview (once when the file holds no preview chunk): the status is one of
// 0, 2, 3, 4, 5 and every getter is safe afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "MapAccess/MapAccess.h"
#include "baselib/J6ChunkHeader.h"
#include "Utils/GameAlloc.h"
#include "support/FuzzInputFile.h"
#include "support/SilenceStdout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every open reports its 256 KiB work buffer on standard output.
    SilenceStdout();
    return 0;
}

namespace {

// Whether the reader's scan may meet a preview chunk: the only chunk whose
// reading depends on the preview flag. Without one, both reads of the file
// are the same and one suffices.
bool MayHoldPreview(const uint8_t* data, size_t size)
{
    for (size_t pos = 8; pos + J6::kChunkHeaderBytes <= size;) {
        const J6::SChunkHeader h = J6::DecodeChunkHeader(data + pos);
        if (h.type == 4)
            return true;
        if (h.type == 0 || h.type == 5)
            return false;  // the end chunk
        pos += J6::kChunkHeaderBytes;
        if (h.storedSize > size - pos)
            return false;
        pos += h.storedSize;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = WriteFuzzInputFile(data, size);
    if (!path)
        return 0;
    const bool both = MayHoldPreview(data, size);
    for (int wantPreview : {0, 1}) {
        if (wantPreview && !both)
            break;
        int checksum = 0, status = -1;
        MA_OpenMapFile(path, &checksum, &status, wantPreview);
        if (status != 0 && status != 2 && status != 3 && status != 4 && status != 5)
            __builtin_trap();
        int n = 0, setups = 0, a, b, c, d, e;
        MA_GetNumberOfPlayers(&n);
        MA_GetNumberOfSetups(&setups);
        MA_GetMapData(&a, &b, &c, &d, &e);
        MA_IsEditorMap(&a);
        MA_IsCampaignMap(&a);
        MA_GetDataChecksums(&a, &b);
        int w = 0, h = 0;
        uint16_t* px = nullptr;
        MA_GetPreviewMapRawData(&w, &h, &px);
        if (px) {
            volatile uint16_t sink = px[static_cast<size_t>(w) * h - 1];
            (void)sink;
        }
        for (int which = -1; which <= 4; ++which) {
            char* t = nullptr;
            MA_GetDescriptionText(which, &t);
            if (!t || std::strlen(t) > 8192)
                __builtin_trap();
            GameFree(t);
        }
        for (int p = 0; p <= 9; ++p)
            for (int s = -1; s <= 10; ++s) {
                int race, x, y, control, noTeam, team;
                char *name, *setupName;
                MA_GetPlayerData(p, s, &race, &x, &y, &name, &setupName, &control, &noTeam, &team);
                if (std::strlen(name) > 32 || std::strlen(setupName) > 32)
                    __builtin_trap();
                GameFree(name);
                GameFree(setupName);
            }
        MA_CloseMapFile();
    }
    return 0;
}
