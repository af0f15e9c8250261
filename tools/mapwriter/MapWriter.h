#pragma once
// Writes map files the way the map editor does: the information chunks the
// map information reader and game set-up read (1 general values, 2 players,
// 3 set-ups, 4 preview, 11/12/14/15 packed texts, 64/65/66 marks and editor
// information), any world chunks added by later writers, and an end chunk.
//
// Later subsystems extend maps through AddChunk / AddPackedChunk (world
// layers, Homlings, buildings, piles, script); those chunks are written
// after the information chunks and before the end chunk, in the order added.
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/ChunkTypes.h"
#include "mapwriter/ChunkFileWriter.h"

namespace mapwriter {

struct SMapPlayer {
    int32_t race = 0;  // 0..3, 255 open
    int32_t x = 128;
    int32_t y = 128;
    std::string name;
};

struct SMapTeam {
    uint8_t team = 0;     // 255: no team
    uint8_t control = 1;  // 1 human, 2 computer, 0 either
};

struct SMapSetup {
    uint16_t index = 0;          // sub-id of the chunk, 0..9
    std::string name;
    std::vector<SMapTeam> teams;  // one per player
};

struct SMapInfo {
    uint32_t checksum = J6::kFileMarker;  // first word of the file
    // Chunk 1: six words.
    int32_t modeFlags = 0;       // bit 1: cooperation map
    int32_t declaredPlayers = -1;  // word 4; -1: the number of players
    int32_t value = 0;
    int32_t mapSize = 256;
    int32_t optionFlags = 0;
    bool writeGeneral = true;
    std::vector<SMapPlayer> players;
    std::vector<SMapSetup> setups;
    // Chunk 4: edge x edge 16-bit pixels (row after row), packed unless
    // packPreview is false; no chunk when previewEdge is 0.
    int32_t previewEdge = 128;
    std::vector<uint16_t> preview;  // empty: a generated gradient
    bool packPreview = true;
    // Texts (chunks 11, 12, 14, 15), written packed with their zero; an empty
    // text is not written.
    std::string description, tandt, englishDescription, englishTandT;
    bool editorMark = false;    // chunk 64
    bool campaignMark = false;  // chunk 65
    bool writeEditorInfo = true;  // chunk 66
    uint16_t buildingBits = 298;
    uint16_t objectBits = 355;
    uint16_t endType = ChunkType::kMapScanEnd;  // or kMapEnd
};

class CMapWriter {
public:
    explicit CMapWriter(SMapInfo info = {}) : m_sInfo(std::move(info)) {}

    SMapInfo& Info() { return m_sInfo; }
    // A world or object chunk, written after the information chunks.
    void AddChunk(uint16_t type, uint16_t sub, std::vector<uint8_t> body, uint32_t param = 0);
    void AddPackedChunk(uint16_t type, uint16_t sub, std::vector<uint8_t> body, uint32_t param = 0);

    // The whole file; empty when a packed chunk fails to pack.
    std::vector<uint8_t> Build() const;
    bool Write(const std::string& path, std::string* error) const;

    // Chunk bodies, for tests that build damaged variants.
    static std::vector<uint8_t> GeneralBody(const SMapInfo& info);
    static std::vector<uint8_t> PlayersBody(const std::vector<SMapPlayer>& players);
    static std::vector<uint8_t> SetupBody(const SMapSetup& setup, size_t players);
    static std::vector<uint8_t> PreviewBody(const SMapInfo& info);
    static std::vector<uint8_t> EditorInfoBody(const SMapInfo& info);

private:
    struct SExtra {
        uint16_t type;
        uint16_t sub;
        std::vector<uint8_t> body;
        uint32_t param;
        bool packed;
    };
    SMapInfo m_sInfo;
    std::vector<SExtra> m_vExtra;
};

} // namespace mapwriter
