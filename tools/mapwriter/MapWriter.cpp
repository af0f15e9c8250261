#include "mapwriter/MapWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mapwriter {
namespace {

void Put32(std::vector<uint8_t>& b, int32_t v)
{
    uint8_t w[4];
    J6::WriteLE32(w, static_cast<uint32_t>(v));
    b.insert(b.end(), w, w + 4);
}

void PutName(std::vector<uint8_t>& b, const std::string& s)
{
    uint8_t name[33] = {};
    std::memcpy(name, s.data(), std::min<size_t>(s.size(), 32));
    b.insert(b.end(), name, name + 33);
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
    std::vector<uint8_t> b;
    Put32(b, info.modeFlags);
    Put32(b, info.declaredPlayers >= 0 ? info.declaredPlayers : static_cast<int32_t>(info.players.size()));
    Put32(b, info.value);
    Put32(b, info.mapSize);
    Put32(b, 0);
    Put32(b, info.optionFlags);
    return b;
}

std::vector<uint8_t> CMapWriter::PlayersBody(const std::vector<SMapPlayer>& players)
{
    std::vector<uint8_t> b;
    for (const SMapPlayer& p : players) {
        Put32(b, p.race);
        Put32(b, p.x);
        Put32(b, p.y);
        PutName(b, p.name);
    }
    return b;
}

std::vector<uint8_t> CMapWriter::SetupBody(const SMapSetup& setup, size_t players)
{
    std::vector<uint8_t> b;
    PutName(b, setup.name);
    for (size_t i = 0; i < players; ++i) {
        const SMapTeam t = i < setup.teams.size() ? setup.teams[i] : SMapTeam{};
        b.push_back(t.team);
        b.push_back(t.control);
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
