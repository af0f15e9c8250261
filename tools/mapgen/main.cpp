// mapgen: writes a map file with the information chunks that game set-up
// reads (general values, players, set-ups, preview, packed texts, marks and
// editor information), for tests, fixtures and manual checks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "baselib/ChunkTypes.h"
#include "mapwriter/AIVersusAIMap.h"
#include "mapwriter/MapWriter.h"
#include "mapwriter/MissionMapWriter.h"
#include "mapwriter/SoakMap.h"
#include "mapwriter/WorldLayerWriter.h"

namespace {

// The ranges and defaults in this text repeat those in main, both in the option chain and in the
// checks of each mode. Change them together.
const char kUsage[] =
    "usage: mapgen OUT [--players N] [--setups N] [--size EDGE] [--preview EDGE] [--checksum HEX]\n"
    "              [--editor] [--campaign] [--cooperation] [--homlings] [--buildings] [--world]\n"
    "              [--end 0|5]\n"
    "       mapgen OUT --mission [--campaign] [--size EDGE]\n"
    "       mapgen OUT --ai-vs-ai [--size EDGE] [--computers N] [--last-standing]\n"
    "       mapgen OUT --soak [--size EDGE] [--players N]\n"
    "Writes a map with N players (1-8, default 2), N set-ups (1-10, default 2),\n"
    "a map of EDGE elements (default 256) and a preview of EDGE pixels (0: none;\n"
    "default 128), the four texts packed, and the editor information chunk.\n"
    "--world adds the landscape and object chunks of a sample world (grass, a\n"
    "road, a lake, rocks, each player's land); EDGE must then be a multiple of\n"
    "16 from 16 to 1024.\n"
    "--mission writes a complete mission map instead: two players (a human and a\n"
    "computer), the sample world, empty building, Homling and pile chunks and a\n"
    "script; a tutorial unless --campaign (EDGE default 64).\n"
    "--ai-vs-ai writes the map computer players play each other on: an idle human\n"
    "and N computers (2-7, default 4; the last a Zovi Vurud) with their start\n"
    "buildings, units and goods (EDGE a multiple of 16 from 128 to 1024, default 256);\n"
    "--last-standing gives its script the goal that a player with nothing left loses.\n"
    "--soak writes the map the whole game is played on: N players (2-8, default 4) of the\n"
    "four races in turn (the first the local player's), with a mission's start (castle, storage, tower,\n"
    "barracks, carriers, goods, tools and weapons; the Zovi Vurud's temple), forests, stone, ores,\n"
    "lakes and a script whose goal is the last team standing (EDGE a multiple of 16 from 256 to\n"
    "1024, default 256).\n";

// Returns the exit code as well, so that main can report and leave in one statement.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "mapgen: %s\n", text.c_str());
    return 1;
}

// Accepts a whole decimal number from lo to hi. An empty string fails because nothing was read
// (end == s), and "12x" fails on the leftover x. strtol caps a value too big for long, which is
// then above hi. The parsed number lands in out even when the result is false, so callers must not
// use it then.
bool Number(const char* s, long lo, long hi, long& out)
{
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end && *end == 0 && end != s && out >= lo && out <= hi;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The output path must come first; a first argument that starts with a dash is taken for an
    // option, not a file.
    if (argc < 2 || argv[1][0] == '-')
        return Fail("no output file (see mapgen --help)");
    // These are the defaults of the plain map. The other modes have their own, which is why sized
    // and counted record whether --size and --players were given.
    long players = 2, setups = 2, size = 256, preview = 128, end = 5;
    mapwriter::SMapInfo info;
    long computers = 4;
    bool homlings = false, buildings = false, world = false, mission = false, sized = false, aiVersusAI = false,
         lastStanding = false, soak = false, counted = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // A value option at the end of the line sees an empty string, which Number and the
        // --checksum test both turn down.
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        // An option that takes a value matches only when the value is good, and then skips it with
        // ++i. A bad value falls through to the last else: "--players 9" is reported as bad
        // argument '--players'.
        if (a == "--players" && Number(v, 1, 8, players)) ++i, counted = true;
        else if (a == "--setups" && Number(v, 1, 10, setups)) ++i;
        else if (a == "--size" && Number(v, 16, 4096, size)) ++i, sized = true;
        else if (a == "--preview" && Number(v, 0, 1024, preview)) ++i;
        else if (a == "--end" && Number(v, 0, 5, end) && (end == 0 || end == 5)) ++i;
        else if (a == "--checksum" && *v) {
            // The value is read as hexadecimal, and any character left over after the digits is an
            // error with its own message.
            char* e = nullptr;
            info.checksum = static_cast<uint32_t>(std::strtoul(v, &e, 16));
            if (!e || *e)
                return Fail("bad --checksum value");
            ++i;
        } else if (a == "--editor") info.editorMark = true;
        else if (a == "--campaign") info.campaignMark = true;
        else if (a == "--cooperation") info.modeFlags |= 2;
        else if (a == "--homlings") homlings = true;
        else if (a == "--buildings") buildings = true;
        else if (a == "--world") world = true;
        else if (a == "--mission") mission = true;
        else if (a == "--ai-vs-ai") aiVersusAI = true;
        else if (a == "--last-standing") lastStanding = true;
        else if (a == "--soak") soak = true;
        else if (a == "--computers" && Number(v, 2, 7, computers)) ++i;
        else
            return Fail("bad argument '" + a + "' (see mapgen --help)");
    }
    // The modes are tested in the order soak, AI against AI, mission. The first one set writes its
    // map and returns, so a later mode flag has no effect, and neither do options that the chosen
    // mode does not read.
    if (soak) {
        mapwriter::SSoakMap o;
        o.side = static_cast<uint32_t>(sized ? size : 256);
        o.players = counted ? static_cast<int>(players) : 4;
        // The option itself allows one player and edges from 16 to 4096, so the tighter limits of
        // this mode are checked here.
        if (o.side % 16 != 0 || o.side < 256 || o.side > 1024 || o.players < 2)
            return Fail("--soak needs 2 to 8 players and a size that is a multiple of 16 from 256 to 1024");
        std::string error;
        if (!mapwriter::MissionMapWriter(mapwriter::SoakMap(o)).Write(argv[1], &error))
            return Fail(error);
        return 0;
    }
    if (aiVersusAI) {
        mapwriter::SAIVersusAI o;
        o.side = static_cast<uint32_t>(sized ? size : 256);
        // Number has already held this to 2 to 7.
        o.computers = static_cast<int>(computers);
        o.lastStanding = lastStanding;
        if (o.side % 16 != 0 || o.side < 128 || o.side > 1024)
            return Fail("--ai-vs-ai needs a size that is a multiple of 16 from 128 to 1024");
        std::string error;
        if (!mapwriter::MissionMapWriter(mapwriter::AIVersusAIMap(o)).Write(argv[1], &error))
            return Fail(error);
        return 0;
    }
    if (mission) {
        mapwriter::SMissionMap m;
        m.side = static_cast<uint32_t>(sized ? size : 64);
        // --campaign sets a single mark, which serves the plain map's info and the mission alike.
        m.campaign = info.campaignMark;
        m.title = m.campaign ? "Campaign mission" : "Tutorial";
        // No lower bound is needed here, as --size already refuses anything below 16.
        if (m.side % 16 != 0 || m.side > 1024)
            return Fail("--mission needs a size that is a multiple of 16 from 16 to 1024");
        std::string error;
        if (!mapwriter::MissionMapWriter(m).Write(argv[1], &error))
            return Fail(error);
        return 0;
    }
    // Without --world an edge need not be a multiple of 16 and may go up to 4096.
    if (world && (size % 16 != 0 || size > 1024))
        return Fail("--world needs a size that is a multiple of 16 from 16 to 1024");
    info.mapSize = static_cast<int32_t>(size);
    info.previewEdge = static_cast<int32_t>(preview);
    // The option chain lets only 0 or 5 through, and 5 is the default.
    info.endType = static_cast<uint16_t>(end);
    info.optionFlags = 0x21;
    // The first number cycles through 0 to 3. The next two move along a diagonal in steps of 30:
    // at size 256 player 1 gets 20 and 236, player 8 gets 230 and 26.
    for (long p = 0; p < players; ++p)
        info.players.push_back({static_cast<int32_t>(p % 4), static_cast<int32_t>(20 + 30 * p),
                                static_cast<int32_t>(size - 20 - 30 * p), "Player " + std::to_string(p + 1)});
    for (long s = 0; s < setups; ++s) {
        mapwriter::SMapSetup setup;
        setup.index = static_cast<uint16_t>(s);
        setup.name = "Setup " + std::to_string(s + 1);
        // The first set-up puts each player in a team of its own, later ones alternate two teams:
        // four players get 0 1 2 3, then 0 1 0 1. The second number is 1 for the first player and
        // 2 for the others.
        for (long p = 0; p < players; ++p)
            setup.teams.push_back({static_cast<uint8_t>(s == 0 ? p : p % 2 * (players > 1)),
                                   static_cast<uint8_t>(p == 0 ? 1 : 2)});
        info.setups.push_back(setup);
    }
    info.description = "A generated map of " + std::to_string(size) + " elements.";
    info.tandt = "Tips and tricks: build roads early.";
    info.englishDescription = "A generated map (English).";
    info.englishTandT = "Tips and tricks (English).";
    // The info is filled in completely before the writer is built from it; chunks are added next,
    // and the file is written last.
    mapwriter::CMapWriter writer(info);
    // Sixteen zero bytes stand as the body and the last argument, the record count, is 0: the
    // chunk is there but lists no units. The buildings below work the same way.
    if (homlings)
        writer.AddChunk(ChunkType::kMapHomlings, 0, std::vector<uint8_t>(16, 0), 0);
    if (buildings)
        writer.AddChunk(ChunkType::kMapBuildings, 0, std::vector<uint8_t>(16, 0), 0);
    if (world)
        mapwriter::AddEditorWorld(writer, mapwriter::SampleEditorWorld(static_cast<uint32_t>(size), info.players));
    std::string error;
    if (!writer.Write(argv[1], &error))
        return Fail(error);
    return 0;
}
