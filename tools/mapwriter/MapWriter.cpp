#include "mapwriter/MapWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mapwriter {
namespace {

// Bodies are sized first and filled in place: the optimiser of the
// compiler warns falsely on small appends to vectors.
void Set32(uint8_t* at, int32_t v) { J6::WriteLE32(at, static_cast<uint32_t>(v)); }

void SetName(uint8_t* at, const std::string& s)
{
    std::memset(at, 0, 33);
    std::memcpy(at, s.data(), std::min<size_t>(s.size(), 32));
}

bool AddText(CChunkFileWriter& f, uint16_t type, const std::string& text)
{
    if (text.empty())
        return true;
    std::vector<uint8_t> body(text.begin(), text.end());
    body.push_back(0);
    return f.AddPacked(type, 0, body.data(), body.size());
}

} // namespace

std::vector<uint8_t> CMapWriter::GeneralBody(const SMapInfo& info)
{
    std::vector<uint8_t> b(24, 0);
    Set32(&b[0], info.modeFlags);
    Set32(&b[4], info.declaredPlayers >= 0 ? info.declaredPlayers : static_cast<int32_t>(info.players.size()));
    Set32(&b[8], info.value);
    Set32(&b[12], info.mapSize);
    Set32(&b[20], info.optionFlags);
    return b;
}

std::vector<uint8_t> CMapWriter::PlayersBody(const std::vector<SMapPlayer>& players)
{
    std::vector<uint8_t> b(players.size() * 45);
    for (size_t i = 0; i < players.size(); ++i) {
        uint8_t* e = b.data() + i * 45;
        Set32(e, players[i].race);
        Set32(e + 4, players[i].x);
        Set32(e + 8, players[i].y);
        SetName(e + 12, players[i].name);
    }
    return b;
}

std::vector<uint8_t> CMapWriter::SetupBody(const SMapSetup& setup, size_t players)
{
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
    const size_t edge = static_cast<size_t>(info.previewEdge > 0 ? info.previewEdge : 0);
    std::vector<uint8_t> b(edge * edge * 2);
    for (size_t i = 0; i < edge * edge; ++i) {
        uint16_t v;
        if (i < info.preview.size())
            v = info.preview[i];
        else  // a gradient in 5-6-5 colour
            v = static_cast<uint16_t>(((i % edge) * 31 / edge) << 11 | ((i / edge) * 63 / edge) << 5 | 12);
        b[2 * i] = static_cast<uint8_t>(v);
        b[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return b;
}

std::vector<uint8_t> CMapWriter::EditorInfoBody(const SMapInfo& info)
{
    std::vector<uint8_t> b(20, 0);
    b[2] = static_cast<uint8_t>(info.buildingBits);
    b[3] = static_cast<uint8_t>(info.buildingBits >> 8);
    b[4] = static_cast<uint8_t>(info.objectBits);
    b[5] = static_cast<uint8_t>(info.objectBits >> 8);
    return b;
}

void CMapWriter::AddChunk(uint16_t type, uint16_t sub, std::vector<uint8_t> body, uint32_t param)
{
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
        f.AddRaw(1, 0, b.data(), b.size());
    }
    if (!in.players.empty()) {
        const auto b = PlayersBody(in.players);
        f.AddRaw(2, 0, b.data(), b.size(), static_cast<uint32_t>(in.players.size()));
    }
    for (const SMapSetup& s : in.setups) {
        const auto b = SetupBody(s, in.players.size());
        f.AddRaw(3, s.index, b.data(), b.size());
    }
    if (in.previewEdge > 0) {
        const auto b = PreviewBody(in);
        if (in.packPreview)
            ok = f.AddPacked(4, 0, b.data(), b.size(), static_cast<uint32_t>(in.previewEdge)) && ok;
        else
            f.AddRaw(4, 0, b.data(), b.size(), static_cast<uint32_t>(in.previewEdge));
    }
    ok = AddText(f, 11, in.description) && ok;
    ok = AddText(f, 12, in.tandt) && ok;
    ok = AddText(f, 14, in.englishDescription) && ok;
    ok = AddText(f, 15, in.englishTandT) && ok;
    if (in.editorMark)
        f.AddRaw(64, 0, "E", 1);
    if (in.campaignMark)
        f.AddRaw(65, 0, "C", 1);
    if (in.writeEditorInfo) {
        const auto b = EditorInfoBody(in);
        f.AddRaw(66, 0, b.data(), b.size());
    }
    for (const SExtra& e : m_vExtra) {
        if (e.packed)
            ok = f.AddPacked(e.type, e.sub, e.body.data(), e.body.size(), e.param) && ok;
        else
            f.AddRaw(e.type, e.sub, e.body.data(), e.body.size(), e.param);
    }
    f.AddRaw(in.endType, 0, nullptr, 0);
    if (!ok)
        return {};
    return f.Bytes();
}

bool CMapWriter::Write(const std::string& path, std::string* error) const
{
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
    ok = std::fclose(out) == 0 && ok;
    if (!ok && error)
        *error = "cannot write '" + path + "'";
    return ok;
}

} // namespace mapwriter
