/*
 * Lays out a map file in memory and then saves it. The static body functions fill fixed-offset,
 * little-endian records from the map information; Build turns them into chunks in file order,
 * appends the extra chunks collected so far, and closes with the end chunk. A chunk that fails to
 * pack makes Build return an empty vector, which Write takes as its failure signal. Build changes
 * no member, so it can be repeated, and chunks added afterwards appear in the next result.
 */
#include "mapwriter/MapWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Utils/ByteOrder.h"

namespace mapwriter {
namespace {

// Bodies are sized first and filled in place: the optimiser of the
// compiler warns falsely on small appends to vectors.
void SetName(uint8_t* at, const std::string& s)
{
    // The field is 33 bytes and at most 32 are copied, so the last one stays zero: a 40-byte name
    // is cut to its first 32 bytes and still ends in a terminator.
    std::memset(at, 0, 33);
    std::memcpy(at, s.data(), std::min<size_t>(s.size(), 32));
}

bool AddText(CChunkFileWriter& f, uint16_t type, const std::string& text)
{
    // Returning true keeps a left-out text from counting as a packing failure in Build.
    if (text.empty())
        return true;
    std::vector<uint8_t> body(text.begin(), text.end());
    body.push_back(0);
    return f.AddPacked(type, 0, body.data(), body.size());
}

} // namespace

std::vector<uint8_t> CMapWriter::GeneralBody(const SMapInfo& info)
{
    // Bytes 16 to 19 are not set below, so the fifth word stays zero.
    std::vector<uint8_t> b(24, 0);
    ByteOrder::PutLE32(&b[0], static_cast<uint32_t>(info.modeFlags));
    // Only a negative value selects the real player count; 0 is written as given, so the declared
    // count can differ from the players chunk.
    const int32_t declared =
        info.declaredPlayers >= 0 ? info.declaredPlayers : static_cast<int32_t>(info.players.size());
    ByteOrder::PutLE32(&b[4], static_cast<uint32_t>(declared));
    ByteOrder::PutLE32(&b[8], static_cast<uint32_t>(info.value));
    ByteOrder::PutLE32(&b[12], static_cast<uint32_t>(info.mapSize));
    ByteOrder::PutLE32(&b[20], static_cast<uint32_t>(info.optionFlags));
    return b;
}

std::vector<uint8_t> CMapWriter::PlayersBody(const std::vector<SMapPlayer>& players)
{
    // 45 bytes are three 4-byte words plus the 33-byte name at offset 12; the third player's
    // record starts at byte 90.
    std::vector<uint8_t> b(players.size() * 45);
    for (size_t i = 0; i < players.size(); ++i) {
        uint8_t* e = b.data() + i * 45;
        ByteOrder::PutLE32(e, static_cast<uint32_t>(players[i].race));
        ByteOrder::PutLE32(e + 4, static_cast<uint32_t>(players[i].x));
        ByteOrder::PutLE32(e + 8, static_cast<uint32_t>(players[i].y));
        SetName(e + 12, players[i].name);
    }
    return b;
}

std::vector<uint8_t> CMapWriter::SetupBody(const SMapSetup& setup, size_t players)
{
    // The size follows the player count, not the team list: two players give 37 bytes, with the
    // second pair at 35 and 36. Missing teams get the SMapTeam defaults and surplus ones are
    // ignored.
    std::vector<uint8_t> b(33 + 2 * players);
    SetName(b.data(), setup.name);
    for (size_t i = 0; i < players; ++i) {
        const SMapTeam t = i < setup.teams.size() ? setup.teams[i] : SMapTeam{};
        b[33 + 2 * i] = t.team;
        b[33 + 2 * i + 1] = t.control;
    }
    return b;
}

std::vector<uint8_t> CMapWriter::PreviewBody(const SMapInfo& info)
{
    // Clamping before the cast keeps a negative edge from becoming a huge size; it yields an empty
    // body instead.
    const size_t edge = static_cast<size_t>(info.previewEdge > 0 ? info.previewEdge : 0);
    std::vector<uint8_t> b(edge * edge * 2);
    for (size_t i = 0; i < edge * edge; ++i) {
        uint16_t v;
        // The choice is made per pixel, so a preview that is too short is completed by the
        // gradient. With edge 128, column 64 of row 64 gives red 15, green 31 and blue 12, which
        // is 0x7BEC.
        if (i < info.preview.size())
            v = info.preview[i];
        else  // a gradient in 5-6-5 colour
            v = static_cast<uint16_t>(((i % edge) * 31 / edge) << 11 | ((i / edge) * 63 / edge) << 5 | 12);
        ByteOrder::PutLE16(&b[2 * i], v);
    }
    return b;
}

std::vector<uint8_t> CMapWriter::EditorInfoBody(const SMapInfo& info)
{
    std::vector<uint8_t> b(20, 0);
    ByteOrder::PutLE16(&b[2], info.buildingBits);
    ByteOrder::PutLE16(&b[4], info.objectBits);
    return b;
}

void CMapWriter::AddChunk(uint16_t type, uint16_t sub, std::vector<uint8_t> body, uint32_t param)
{
    // The body is kept as given until Build. Raw and packed chunks share one list, so their
    // relative order survives.
    m_vExtra.push_back({type, sub, std::move(body), param, false});
}

void CMapWriter::AddPackedChunk(uint16_t type, uint16_t sub, std::vector<uint8_t> body, uint32_t param)
{
    m_vExtra.push_back({type, sub, std::move(body), param, true});
}

std::vector<uint8_t> CMapWriter::Build() const
{
    const SMapInfo& in = m_sInfo;
    CChunkFileWriter f(in.checksum);
    bool ok = true;
    if (in.writeGeneral) {
        const auto b = GeneralBody(in);
        f.AddRaw(ChunkType::kMapGeneral, 0, b.data(), b.size());
    }
    if (!in.players.empty()) {
        const auto b = PlayersBody(in.players);
        f.AddRaw(ChunkType::kMapPlayers, 0, b.data(), b.size(), static_cast<uint32_t>(in.players.size()));
    }
    for (const SMapSetup& s : in.setups) {
        // The player count is passed on so that each set-up has one pair per record of the players
        // chunk.
        const auto b = SetupBody(s, in.players.size());
        f.AddRaw(ChunkType::kMapTeams, s.index, b.data(), b.size());
    }
    if (in.previewEdge > 0) {
        const auto b = PreviewBody(in);
        const uint32_t edge = static_cast<uint32_t>(in.previewEdge);
        if (in.packPreview)
            ok = f.AddPacked(ChunkType::kMapPreview, 0, b.data(), b.size(), edge) && ok;
        else
            f.AddRaw(ChunkType::kMapPreview, 0, b.data(), b.size(), edge);
    }
    // ok stays false once any packing has failed, whatever the later calls return.
    ok = AddText(f, ChunkType::kMapDescription, in.description) && ok;
    ok = AddText(f, ChunkType::kMapTandT, in.tandt) && ok;
    ok = AddText(f, ChunkType::kMapDescriptionEn, in.englishDescription) && ok;
    ok = AddText(f, ChunkType::kMapTandTEn, in.englishTandT) && ok;
    if (in.editorMark)
        f.AddRaw(ChunkType::kMapEditorMark, 0, "E", 1);
    if (in.campaignMark)
        f.AddRaw(ChunkType::kMapCampaignMark, 0, "C", 1);
    if (in.writeEditorInfo) {
        const auto b = EditorInfoBody(in);
        f.AddRaw(ChunkType::kMapEditorInfo, 0, b.data(), b.size());
    }
    for (const SExtra& e : m_vExtra) {
        if (e.packed)
            ok = f.AddPacked(e.type, e.sub, e.body.data(), e.body.size(), e.param) && ok;
        else
            f.AddRaw(e.type, e.sub, e.body.data(), e.body.size(), e.param);
    }
    // This has to stay behind the extra chunks, since it marks the end of the file.
    f.AddRaw(in.endType, 0, nullptr, 0);
    if (!ok)
        return {};
    return f.Bytes();
}

bool CMapWriter::Write(const std::string& path, std::string* error) const
{
    // Building comes before opening, so a packing failure leaves an existing file at the path
    // untouched.
    const std::vector<uint8_t> bytes = Build();
    if (bytes.empty()) {
        if (error)
            *error = "a chunk did not pack";
        return false;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        if (error)
            *error = "cannot create '" + path + "'";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; buffered data may
    // fail only here, so its result counts too.
    ok = std::fclose(out) == 0 && ok;
    if (!ok && error)
        *error = "cannot write '" + path + "'";
    return ok;
}

} // namespace mapwriter
