/*
 * Opens a map file, scans its chunks once and keeps a summary in file-wide variables, which the
 * MA_ getters hand out. MA_OpenMapFile resets that state, allocates the text buffers, checks the
 * file type and runs ScanChunks. The scan unpacks the bodies it wants through ReadBodyInto and
 * ReadChunk, leaves players and teams to g_cPlayerAndTeamData and seeks over the rest. There is
 * one set of state, so each open replaces the results of the last, and the getters for map data,
 * texts and players give zeros or empty texts unless that open succeeded.
 */
#include "MapAccess/MapAccess.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"
#include "baselib/ChunkScrambler.h"
#include "baselib/ChunkTypes.h"
#include "baselib/LZHL.h"

namespace {

// Words of the general chunk in host order. A players chunk read later overwrites w[1] with its
// own count.
struct SGeneralMapData {
    int32_t w[6];  // mode flags, players, value, map size, unused, option flags
};

bool g_bMapIsLoaded = false;
SGeneralMapData g_sGeneralMapData = {};
// This flag and the four below it record that a chunk of the kind was met; its body is not looked
// at.
int32_t g_bHomlingsAvailable = 0;
int32_t g_bBuildingsAvailable = 0;
int32_t g_bPilesAvailable = 0;
int32_t g_bEditorMap = 0;
int32_t g_bCampaign = 0;
uint8_t g_sEditorInfo[20] = {};
// Owned here. Callers get this very pointer, which holds until the next open or close.
uint16_t* g_pPreviewGfx = nullptr;
int32_t g_iPreviewSize = 256;
char* g_pTexts[4] = {};  // description, TandT, English description, English TandT

// On the heap like the real texts, so a caller can free whatever a getter returned without asking
// which it was.
char* NewEmptyText() { return strdup(""); }

// The order is also that of the number passed to MA_GetDescriptionText. ScanChunks calls this for
// the four text types alone, so -1 does not become an index there.
int TextIndex(uint16_t type)
{
    switch (type) {
    case ChunkType::kMapDescription: return 0;
    case ChunkType::kMapTandT: return 1;
    case ChunkType::kMapDescriptionEn: return 2;
    case ChunkType::kMapTandTEn: return 3;
    default: return -1;
    }
}

// Forgets the pointers without freeing them. ReleaseMemory has to run first whenever they may own
// memory, as open and close both do.
void ClearState()
{
    std::memset(g_sEditorInfo, 0, sizeof g_sEditorInfo);
    g_iPreviewSize = 256;
    g_bMapIsLoaded = false;
    g_pPreviewGfx = nullptr;
    for (char*& t : g_pTexts)
        t = nullptr;
    g_bHomlingsAvailable = g_bBuildingsAvailable = g_bPilesAvailable = 0;
    g_bEditorMap = g_bCampaign = 0;
}

void ReleaseTexts()
{
    for (char*& t : g_pTexts) {
        GameFree(t);
        // Nulling stops a second release from freeing the buffer again and makes
        // MA_GetDescriptionText fall back to an empty text.
        t = nullptr;
    }
}

// Reads a body of the header's stored size whole into buf (room bytes) and
// unpacks it; its length, or -1 with the status to report.
long ReadBodyInto(FILE* f, uint8_t* buf, unsigned int room, const SMapChunkHeader& h, int readStatus, int* status)
{
    // Both sizes must fit, since the body is read into buf and then unpacked in place.
    if (h.storedSize > room || h.unpackedSize > room) {
        *status = MA_STATUS_DAMAGED;
        return -1;
    }
    unsigned int done = 0;
    if (h.storedSize > 0 && (MapAccess::ReadFile(f, buf, h.storedSize, &done, nullptr) != h.storedSize)) {
        *status = readStatus;
        return -1;
    }
    if (!MapAccess::ReadChunk(buf, static_cast<int>(h.storedSize), static_cast<int>(h.unpackedSize))) {
        *status = readStatus;
        return -1;
    }
    // An unpacked size of 0 marks a raw body, whose length is the stored size.
    return h.unpackedSize ? h.unpackedSize : h.storedSize;
}

// The scan over the chunks of an opened file; the status.
int ScanChunks(FILE* f, uint8_t* work, int wantPreview)
{
    // Left only by a return: an end chunk gives success, the others a failure.
    for (;;) {
        uint8_t raw[J6::kChunkHeaderBytes];
        const size_t got = std::fread(raw, 1, sizeof raw, f);
        if (got != sizeof raw)
            return MA_STATUS_DAMAGED;  // the end came before an end chunk, or a header is cut short
        const SMapChunkHeader h = J6::DecodeChunkHeader(raw);
        int status = MA_STATUS_OK;
        bool skip = false;
        switch (h.type) {
        case ChunkType::kMapEnd:
        case ChunkType::kMapScanEnd:
            return MA_STATUS_OK;
        case ChunkType::kMapGeneral: {
            // All small bodies share the work buffer, so whatever is kept must be copied out
            // before the next chunk is read.
            const long n = ReadBodyInto(f, work, MapAccess::kWorkBufferSize, h, MA_STATUS_DAMAGED, &status);
            if (n < 0)
                return status;
            // Six words of four bytes. A longer body is accepted and the rest ignored.
            if (n < 24)
                return MA_STATUS_DAMAGED;
            for (int i = 0; i < 6; ++i)
                g_sGeneralMapData.w[i] = static_cast<int32_t>(ByteOrder::GetLE32(work + 4 * i));
            break;
        }
        case ChunkType::kMapEditorInfo: {
            const long n = ReadBodyInto(f, work, MapAccess::kWorkBufferSize, h, MA_STATUS_DAMAGED, &status);
            if (n < 0)
                return status;
            if (n < 20)
                return MA_STATUS_DAMAGED;
            std::memcpy(g_sEditorInfo, work, 20);
            break;
        }
        case ChunkType::kMapPlayers:
            // The table reads its own body from f, so the file must stand right behind the header
            // here.
            if (!g_cPlayerAndTeamData.Load(work, MapAccess::kWorkBufferSize, f, h))
                return MA_STATUS_DAMAGED;
            g_sGeneralMapData.w[1] = g_cPlayerAndTeamData.GetNumberOfPlayers();
            break;
        case ChunkType::kMapTeams:
            if (!g_cPlayerAndTeamData.LoadTeamData(work, MapAccess::kWorkBufferSize, f, h))
                return MA_STATUS_DAMAGED;
            break;
        case ChunkType::kMapPreview: {
            if (!wantPreview) {
                skip = true;
                break;
            }
            // An earlier preview goes first: it must never be handed out
            // under the edge length of this one.
            GameFree(g_pPreviewGfx);
            g_pPreviewGfx = nullptr;
            const int32_t edge = static_cast<int32_t>(h.param);
            // Kept before the range check, but MA_GetPreviewMapRawData does not show it while
            // there is no picture.
            g_iPreviewSize = edge;
            if (edge < MapAccess::kMinPreviewEdge || edge > MapAccess::kMaxPreviewEdge)
                return MA_STATUS_DAMAGED;
            const unsigned int pixelsBytes = static_cast<unsigned int>(edge) * static_cast<unsigned int>(edge) * 2u;
            const unsigned int length = h.unpackedSize ? h.unpackedSize : h.storedSize;
            // Two bytes a pixel: an edge of 256 needs exactly 131072 bytes unpacked, and up to
            // 262208 stored are let through.
            if (length != pixelsBytes || h.storedSize > 2 * pixelsBytes + 64)
                return MA_STATUS_DAMAGED;
            // A packed body may be longer than its pixels, and it is read into the same buffer it
            // unpacks into.
            const unsigned int room = std::max(pixelsBytes, h.storedSize);
            uint8_t* pixels = static_cast<uint8_t*>(GameAlloc(room, __FILE__, __LINE__));
            if (!pixels)
                return MA_STATUS_NO_MEMORY;
            if (ReadBodyInto(f, pixels, room, h, MA_STATUS_DAMAGED, &status) < 0) {
                GameFree(pixels);
                return status;
            }
            // Stored little-endian; handed out in the host's order.
            g_pPreviewGfx = reinterpret_cast<uint16_t*>(pixels);
            // Each pixel is read from its own two bytes and written back to them, so converting in
            // place loses nothing.
            for (unsigned int i = 0; i < pixelsBytes / 2; ++i)
                g_pPreviewGfx[i] = ByteOrder::GetLE16(pixels + 2 * i);
            break;
        }
        case ChunkType::kMapHomlings: g_bHomlingsAvailable = 1; skip = true; break;
        case ChunkType::kMapBuildings: g_bBuildingsAvailable = 1; skip = true; break;
        case ChunkType::kMapPiles: g_bPilesAvailable = 1; skip = true; break;
        case ChunkType::kMapEditorMark: g_bEditorMap = 1; skip = true; break;
        case ChunkType::kMapCampaignMark: g_bCampaign = 1; skip = true; break;
        case ChunkType::kMapDescription:
        case ChunkType::kMapTandT:
        case ChunkType::kMapDescriptionEn:
        case ChunkType::kMapTandTEn: {
            // At most 8192 characters and their zero.
            if (h.unpackedSize > MapAccess::kTextSize + 1)
                return MA_STATUS_DAMAGED;
            // A failed read or unpacking counts as "not a map" for texts, while the other chunks
            // report damage. A size beyond the buffer is damage here too.
            const long n = ReadBodyInto(f, work, MapAccess::kWorkBufferSize, h, MA_STATUS_NOT_A_MAP, &status);
            if (n < 0)
                return status;
            // A raw text chunk leaves its text empty.
            char* text = g_pTexts[TextIndex(h.type)];
            // Cleared whole, so a second chunk of the same type leaves nothing of a longer first
            // text behind.
            std::memset(text, 0, MapAccess::kTextSize + 1);
            std::memcpy(text, work, h.unpackedSize);
            // A body of the full 8193 bytes need not end in zero; this ends the text in any case.
            text[MapAccess::kTextSize] = 0;
            break;
        }
        default:
            skip = true;
            break;
        }
        // Relative seek over the stored bytes to the next header. Seeking past the end of a file
        // can succeed; the short header read that follows then reports the damage.
        if (skip && MapAccess::SetFilePointer(f, static_cast<long>(h.storedSize), nullptr, 1) == -1)
            return MA_STATUS_NOT_A_MAP;
    }
}

} // namespace

namespace MapAccess {

void InitVariables() { ClearState(); }

void ReleaseMemory()
{
    GameFree(g_pPreviewGfx);
    g_pPreviewGfx = nullptr;
    ReleaseTexts();
    g_bMapIsLoaded = false;
    g_bEditorMap = 0;
    g_bCampaign = 0;
}

// Unpacks body in place and returns 1, or 0 on failure. The buffer must have room for the larger
// of the two sizes, not just for the stored bytes.
int ReadChunk(void* body, int storedSize, int unpackedSize)
{
    if (storedSize < 0 || unpackedSize < 0)
        return 0;
    // Raw body: it already is the result, so it stays untouched.
    if (unpackedSize == 0)
        return 1;
    // The unpacker writes over body, so its input has to come from a copy. With 100 bytes stored
    // and 400 unpacked, 400 are copied and the first 100 are used as input.
    const unsigned int n = static_cast<unsigned int>(std::max(storedSize, unpackedSize));
    uint8_t* scratch = static_cast<uint8_t*>(GameAlloc(n, __FILE__, __LINE__));
    if (!scratch)
        return 0;
    std::memcpy(scratch, body, n);
    // The whole body must unpack to exactly the announced size.
    const bool ok = LZHLUnpackAll(static_cast<uint8_t*>(body), static_cast<unsigned int>(unpackedSize), scratch,
                                  static_cast<unsigned int>(storedSize));
    GameFree(scratch);
    return ok ? 1 : 0;
}

void Cryption(unsigned char* bytes, unsigned long n) { J6::ScrambleChunkHeader(bytes, n); }

// Returns the bytes really read, fewer than n at the end of the file; callers compare the two.
// done may be null, and extra is not used.
unsigned int ReadFile(FILE* f, void* dst, unsigned int n, unsigned int* done, void* extra)
{
    const unsigned int got = static_cast<unsigned int>(std::fread(dst, 1, n, f));
    if (done)
        *done = got;
    return got;
}

// Method 1 seeks from the current position, 2 from the end, any other value from the start.
// Returns the new position or -1; high is merely set to 0.
long SetFilePointer(FILE* f, long offset, long* high, unsigned int method)
{
    const int origin = method == 1 ? SEEK_CUR : method == 2 ? SEEK_END : SEEK_SET;
    if (high)
        *high = 0;
    if (std::fseek(f, offset, origin) != 0)
        return -1;
    return std::ftell(f);
}

} // namespace MapAccess

int GetMapAccessInterfaceVersion() { return 103; }

void MA_OpenMapFile(const char* path, int* checksum, int* status, int wantPreview)
{
    // Must come before ClearState, which would otherwise drop the only pointers to the last map's
    // preview and texts.
    MapAccess::ReleaseMemory();
    ClearState();
    *checksum = 0;

    uint8_t* work = static_cast<uint8_t*>(GameAlloc(MapAccess::kWorkBufferSize, __FILE__, __LINE__));
    bool ok = work != nullptr;
    // Stops at the first failed allocation. Buffers not reached are still null from ClearState, so
    // ReleaseTexts can run over all four.
    for (char*& t : g_pTexts) {
        if (!ok)
            break;
        t = static_cast<char*>(GameAlloc(MapAccess::kTextSize + 1, __FILE__, __LINE__));
        if (t)
            std::memset(t, 0, MapAccess::kTextSize + 1);
        else
            ok = false;
    }
    if (!ok) {
        GameFree(work);
        ReleaseTexts();
        *status = MA_STATUS_NO_MEMORY;
        return;
    }

    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        GameFree(work);
        ReleaseTexts();
        *status = MA_STATUS_CANNOT_OPEN;
        return;
    }
    uint8_t word[4] = {};
    unsigned int done = 0;
    // The file starts with the checksum word, then the type word at offset 4, and the chunks
    // follow from offset 8. The checksum is passed on as stored, not compared with the contents.
    MapAccess::ReadFile(f, word, 4, &done, nullptr);
    *checksum = done == 4 ? static_cast<int>(ByteOrder::GetLE32(word)) : 0;
    MapAccess::SetFilePointer(f, 4, nullptr, 0);
    uint8_t typeWord[4] = {};
    const unsigned int gotType = MapAccess::ReadFile(f, typeWord, 4, &done, nullptr);
    // Emptied before the type is judged, so a refused file does not leave the last map's players
    // in the table.
    g_cPlayerAndTeamData.Init();
    int result;
    if (gotType != 4 || ByteOrder::GetLE32(typeWord) != J6::kFileType)
        result = MA_STATUS_NOT_A_MAP;
    else
        result = ScanChunks(f, work, wantPreview);
    std::fclose(f);
    GameFree(work);
    // On failure the texts go and the loaded flag stays off, which makes the getters that test it
    // answer with zeros.
    if (result != MA_STATUS_OK) {
        // The preview read before a failure stays until the next open or close.
        ReleaseTexts();
        g_bMapIsLoaded = false;
    } else {
        g_bMapIsLoaded = true;
    }
    *status = result;
}

// Frees first and clears after, in the same order as an open; a preview pointer handed out earlier
// ends here.
void MA_CloseMapFile()
{
    MapAccess::ReleaseMemory();
    ClearState();
}

void MA_GetNumberOfPlayers(int* n) { *n = g_bMapIsLoaded ? g_sGeneralMapData.w[1] : 0; }

// empty is 1 when the scan met neither a homlings nor a buildings chunk; piles alone still count
// as empty.
void MA_GetMapData(int* mapSize, int* modeFlags, int* optionFlags, int* value, int* empty)
{
    if (!g_bMapIsLoaded) {
        *mapSize = *modeFlags = *optionFlags = *value = *empty = 0;
        return;
    }
    *mapSize = g_sGeneralMapData.w[3];
    *modeFlags = g_sGeneralMapData.w[0];
    *optionFlags = g_sGeneralMapData.w[5];
    *value = g_sGeneralMapData.w[2];
    *empty = (!g_bHomlingsAvailable && !g_bBuildingsAvailable) ? 1 : 0;
}

void MA_GetPreviewMapRawData(int* width, int* height, uint16_t** pixels)
{
    // Tests the picture and not the loaded flag, so a preview read before a later chunk failed can
    // still be shown.
    if (!g_pPreviewGfx) {
        *width = *height = 0;
        *pixels = nullptr;
        return;
    }
    *width = *height = g_iPreviewSize;
    *pixels = g_pPreviewGfx;
}

// Answers without the loaded flag too: a mark met before a failed scan ended remains set until the
// next open or close.
void MA_IsEditorMap(int* flag) { *flag = g_bEditorMap; }
void MA_IsCampaignMap(int* flag) { *flag = g_bCampaign; }

// Two 16-bit values from bytes 2 to 5 of the editor info. A map without that chunk gives zeros, as
// ClearState wiped the block.
void MA_GetDataChecksums(int* buildingBits, int* objectBits)
{
    if (!g_bMapIsLoaded) {
        *buildingBits = *objectBits = 0;
        return;
    }
    *buildingBits = ByteOrder::GetLE16(g_sEditorInfo + 2);
    *objectBits = ByteOrder::GetLE16(g_sEditorInfo + 4);
}

void MA_GetDescriptionText(int which, char** text)
{
    // Each call returns a new copy that the caller must free, for a bad number or a missing text
    // as well.
    if (!g_bMapIsLoaded || which < 0 || which > 3 || !g_pTexts[which]) {
        *text = NewEmptyText();
        return;
    }
    *text = strndup(g_pTexts[which], 16384);
}

void MA_GetNumberOfSetups(int* n) { *n = g_bMapIsLoaded ? g_cPlayerAndTeamData.GetNumberOfSetups() : 0; }

// Players count from 1, setups from 0. Both names are fresh heap copies on either path, so the
// caller frees them even when the numbers were out of range. A team of 255 means none and also
// sets noTeam.
void MA_GetPlayerData(int player, int setup, int* race, int* x, int* y, char** name, char** setupName, int* control,
                      int* noTeam, int* team)
{
    const CPlayerData& t = g_cPlayerAndTeamData;
    int players = 0;
    MA_GetNumberOfPlayers(&players);
    // The table holds at most 8 players, whatever chunk 1 claimed.
    players = std::min(players, t.GetNumberOfPlayers());
    if (!g_bMapIsLoaded || player < 1 || player > players || setup < 0 || setup >= t.GetNumberOfSetups()) {
        *race = *x = *y = *control = *noTeam = *team = 0;
        *name = NewEmptyText();
        *setupName = NewEmptyText();
        return;
    }
    *race = t.GetRaceOfPlayer(player);
    *x = t.GetXOfPlayer(player);
    *y = t.GetYOfPlayer(player);
    *name = strdup(t.GetNameOfPlayer(player));
    *setupName = strdup(t.GetSetupName(setup));
    *control = t.GetControlOfPlayer(player, setup);
    *team = t.GetTeamOfPlayer(player, setup);
    *noTeam = *team == 255 ? 1 : 0;
}

int CalcChecksumOfFile(void* file, int* checksum)
{
    *checksum = 0;
    return 0;
}
