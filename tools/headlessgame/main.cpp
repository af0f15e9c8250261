// headlessgame: a game of a map, or the continuation of a save, run headless
// through the game's assembly to a logic tick, with its state hash printed on
// the way. See Usage().
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "Script/ScriptVictory.h"
#include "ai/AIConfigVars.h"
#include "ai/AIDifficultyLevels.h"
#include "ai/AITaskForces.h"
#include "baselib/GameChunkGeneral.h"
#include "headlessgame/CommandLog.h"
#include "headlessgame/EconomyScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "main/PlayerManager.h"
#include "main/States/StateMainMenu.h"
#include "mapobjects/IBuildingInfoTable.h"

namespace {

void Usage(FILE* to)
{
    std::fputs("usage: headlessgame --economy-map OUT SIDE\n"
               "       headlessgame (MAP | --load SAVE) [--ticks N] [--save-at T FILE] [--hash-every K]\n"
               "       [--computers P,P,...] [--command-log FILE] [--buildings P] [--stats]\n"
               "The first form writes the economy scenario's map (a Roman computer player as player 2)\n"
               "of SIDE x SIDE elements into OUT; write it into a data folder's Map folder.\n"
               "Runs the game of the map MAP, or continues the saved game SAVE, without drawing, sound\n"
               "or menus until logic tick N (default 1000; an absolute tick, so a continued save stops\n"
               "where the unbroken game does). --save-at saves the game into FILE at tick T\n"
               "(at the start tick: before any tick runs; it may be given more than once). Prints\n"
               "\"tick T hash H\" every K ticks (K 0: never) and at the end, H the state hash of every\n"
               "saved chunk in hexadecimal, and last the ticks per second. The data folder is the part\n"
               "of the path before its \"Map/\" (or \"Save/\") folder, else the working folder. A map or\n"
               "save that cannot be read gives one line on standard error and exit status 1.\n"
               "--computers gives the map's slots of the players listed (1 to 8) to computer players at\n"
               "the highest level (a save keeps its own). --command-log writes each logic command\n"
               "executed into FILE, one line \"T type player p q\" (build orders end in \"ok\" or\n"
               "\"refused\": the placement check at that tick). --buildings prints, at the end,\n"
               "\"building P type T standing N sites M\" for each type player P has, \"sector AIs P N\" and\n"
               "\"economy AIs P N\". --stats prints, at the end, one line \"player P ...\" of the game's\n"
               "statistics for each player (and \"start P ...\" at the start; \"farm-delay\" the configured\n"
               "\"DTMushroomFarmDelay\", its last field the computer player's level, 0 for none), the\n"
               "computer players' task forces and the peak resident memory.\n",
               to);
}

// Filled by Parse(); once that returns true, exactly one of map and save is non-empty, and which
// one decides how main() builds the game.
struct SOptions {
    std::string map;
    std::string save;
    uint32_t ticks = 1000;
    struct SSave {
        uint32_t tick;
        std::string file;
    };
    // In command-line order; a tick may occur more than once, with a file each time.
    std::vector<SSave> saves;
    uint32_t hashEvery = 0;
    std::vector<int> computers;
    std::string commandLog;
    // 0 stands for not asked, which no player number can be, since Parse() takes 1 to 8 only.
    uint32_t buildings = 0;
    bool stats = false;
};

// "1,3,4": players 1 to 8, each once.
bool Players(const char* text, std::vector<int>& out)
{
    const std::string list = text;
    size_t at = 0;
    // The <= lets an empty list or a trailing comma reach the size test: for "1," the second round
    // starts at 2, the string's end, finds an empty piece and refuses it.
    while (at <= list.size()) {
        const size_t comma = list.find(',', at);
        const std::string one = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (one.size() != 1 || one[0] < '1' || one[0] > '8')
            return false;
        const int p = one[0] - '0';
        // The check covers out as it came in, so a repeated --computers adds to the first list,
        // and a player named in both is refused. On failure the players read so far stay in out.
        for (int q : out)
            if (q == p)
                return false;
        out.push_back(p);
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
    return false;
}

// Takes decimal text that fits 32 bits and is used up whole: "4294967295" passes, "4294967296" and
// "12x" do not. A refusal leaves out unchanged.
bool Number(const char* text, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // Empty text needs its own test, as strtoull gives 0 for it with end on the terminator. A
    // leading minus does too, because strtoull negates into the unsigned range instead of failing.
    // Text beyond 64 bits comes back as the largest value and fails the range test.
    if (!*text || *end || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// False with the reason written when the arguments are not understood.
bool Parse(int argc, char** argv, SOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value matches no branch and ends in the final else, because its
        // dash keeps it from being taken as the map.
        const bool hasValue = i + 1 < argc;
        if (a == "--load" && hasValue) {
            o.save = argv[++i];
        } else if (a == "--ticks" && hasValue) {
            if (!Number(argv[++i], o.ticks))
                return false;
        } else if (a == "--hash-every" && hasValue) {
            if (!Number(argv[++i], o.hashEvery))
                return false;
        } else if (a == "--save-at" && i + 2 < argc) {
            uint32_t t = 0;
            if (!Number(argv[++i], t))
                return false;
            o.saves.push_back({t, argv[++i]});
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--command-log" && hasValue) {
            o.commandLog = argv[++i];
        } else if (a == "--buildings" && hasValue) {
            if (!Number(argv[++i], o.buildings) || o.buildings < 1 || o.buildings > 8)
                return false;
        } else if (a == "--computers" && hasValue) {
            if (!Players(argv[++i], o.computers))
                return false;
        } else if (!a.empty() && a[0] != '-' && o.map.empty()) {
            o.map = a;
        } else {
            return false;
        }
    }
    // True when exactly one of the two is given: a map together with --load fails just as neither
    // of them does.
    return o.map.empty() != o.save.empty();
}

// The folder that holds the named folder of the path ("DIR/Map/x.map": "DIR/").
std::string DataFolderOf(const std::string& path, const char* folder)
{
    // A path that begins with the folder itself has nothing before it, so "Map/x.map" gives an
    // empty string. This is tested first, even if the folder's name occurs again further on.
    const std::string name = std::string(folder) + "/";
    if (path.rfind(name, 0) == 0)
        return "";
    // The leading slash stops "MyMap/" from matching, and the last match counts:
    // "a/Map/b/Map/x.map" gives "a/Map/b/". A path without the folder gives an empty string too.
    const size_t at = path.rfind("/" + name);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

void PrintHash(uint32_t tick)
{
    std::printf("tick %u hash %016" PRIx64 "\n", tick, CGameRun::StateHash());
}

void PrintBuildings(int player)
{
    for (int type = 1; type < IBuildingInfoTable::kBuildingTypes; ++type) {
        const int standing = CEconomyScenario::Standing(player, type), sites = CEconomyScenario::Sites(player, type);
        if (standing || sites)
            std::printf("building %d type %d standing %d sites %d\n", player, type, standing, sites);
    }
    std::printf("sector AIs %d %d\n", player, CEconomyScenario::SectorAIs(player));
    std::printf("economy AIs %d %d\n", player, CEconomyScenario::EconomyAIs(player));
    for (int kind = 2; kind <= 12; ++kind)
        std::printf("schedule %d kind %d entries %d\n", player, kind, CEconomyScenario::ScheduleEntries(player, kind));
}

// What each player holds and did, from the game's own statistics (the
// counters count what a map gives at the start as made), the configured
// delay a Zovi Vurud computer's farm orders are spaced by, and the level of
// its computer player (0: none).
void PrintStats(const char* tag)
{
    const CStatistic& s = g_cStatistic;
    for (int p = 1; p <= CPlayerManager::m_iNumberOfPlayer; ++p) {
        const CPlayerInfo& info = CPlayerManager::m_cPlayerInfos[p];
        std::printf("%s %d race %d control %d ingame %d lost %d buildings %d built %d goods-produced %d "
                    "soldiers %d soldiers-made %d kills %d losses %d buildings-lost %d land %d economy-ais %d "
                    "farm-delay %d ai-level %d\n",
                    tag, p, info.m_iRace, info.m_iControl, IsPlayerInGame(p) ? 1 : 0, HasPlayerLost(p) ? 1 : 0,
                    s.Value(p, StatIdx::kAllBuildings), s.GetTotalProducedBuildings(p),
                    s.Value(p, StatIdx::kAllProducedGoods), s.GetNrOfSoldiers(p), s.GetProducedSoldiers(p),
                    s.GetKills(p), s.GetLosses(p), s.GetBuildingLosses(p), s.GetLandSize(p),
                    CEconomyScenario::EconomyAIs(p), static_cast<int>(g_cAIDarkTribeMushroomFarmCreationDelay),
                    g_pAIDifficultyLevels ? g_pAIDifficultyLevels->GetDifficultyLevel(p) : 0);
    }
    // The "start" call ends here; task forces and memory are printed for the closing "player" call
    // alone.
    if (std::strcmp(tag, "player") != 0)
        return;
    std::printf("task forces %d\n", CAITaskForces::TotalNumberOfTaskForces());
    // The peak covers the process's whole life, loading included. Linux counts ru_maxrss in KiB,
    // which the label relies on.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
}

// The saves due at the tick; the file of the first that fails, else null.
const std::string* SaveDue(const SOptions& o, uint32_t tick)
{
    // Runs in command-line order and stops at the first failure, so later saves of that tick are
    // not tried. The pointer returned leads into o.saves and lasts as long as o.
    for (const SOptions::SSave& s : o.saves)
        if (s.tick == tick && !CGameRun::SaveGame(s.file.c_str()))
            return &s.file;
    return nullptr;
}

bool AnySaveAt(const SOptions& o, uint32_t tick)
{
    for (const SOptions::SSave& s : o.saves)
        if (s.tick == tick)
            return true;
    return false;
}

int Fail(const std::string& line)
{
    // Lines already printed come out ahead of the error when both streams share a terminal or
    // file. The return value is the exit status, so callers can return the call itself.
    std::fflush(stdout);
    std::fprintf(stderr, "headlessgame: %s\n", line.c_str());
    return 1;
}

} // namespace

// Settles help and the economy map first, then parses, picks the data folder, loads the
// configuration, builds the game, runs its ticks and prints the reports. Exit status 2 means
// arguments that Parse() refused, 1 a failure told by Fail().
int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--economy-map") == 0) {
        uint32_t side = 0;
        std::string error = "the side is not a number";
        if (!Number(argv[3], side) || !CEconomyScenario::WriteMap(argv[2], side, &error))
            return Fail(error);
        return 0;
    }
    SOptions o;
    if (!Parse(argc, argv, o)) {
        Usage(stderr);
        return 2;
    }
    std::string error;
    // Has to come before the configuration is loaded, which reads from the folder chosen here.
    if (!CHeadlessGame::UseDataFolder(o.save.empty() ? DataFolderOf(o.map, "Map") : DataFolderOf(o.save, "Save"), &error))
        return Fail(error);
    // As the shell starts: the configuration store with its defines, which
    // the data files' type names need, and the folder's configuration files.
    CGameStateHandler::LoadAllConfigFiles();
    std::unique_ptr<CHeadlessGame> game;
    if (!o.save.empty()) {
        CGameChunkGeneral general;
        if (!CGameRun::LoadGeneralInfo(o.save.c_str(), general) || !CStateMainMenu::IsLoadableGeneralInfo(general, nullptr))
            return Fail("the save '" + o.save + "' cannot be read");
        game = std::make_unique<CHeadlessGame>(o.save, general);
        if (!game->Ok())
            return Fail("the save '" + o.save + "' cannot be loaded");
    } else {
        game = std::make_unique<CHeadlessGame>(o.map, o.computers);
        if (!game->Ok())
            return Fail("no game starts from the map '" + o.map + "'");
    }

    std::unique_ptr<CCommandLog> log;
    // Made before the first tick and written out after the last. Being declared after game, it is
    // destroyed before it.
    if (!o.commandLog.empty())
        log = std::make_unique<CCommandLog>();

    uint32_t tick = g_pGameData->m_uLogicTick;
    if (o.stats)
        PrintStats("start");
    // A save at the start tick holds the game as it was set up or loaded.
    if (const std::string* failed = SaveDue(o, tick))
        return Fail("the game cannot be saved into '" + *failed + "'");
    // The value means something only once any is set: it begins as the start tick, whose hash has
    // not been printed yet.
    uint32_t printed = tick;
    bool any = false;
    uint32_t ran = 0;
    // The clock runs over the ticks alone: it stops for hash lines and saves.
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    Clock::time_point begin = Clock::now();
    // The limit is absolute: a save of tick 600 with --ticks 1000 goes on from 600 to 1000, and
    // one already at 1000 or later runs no tick.
    while (tick < o.ticks) {
        game->Tick();
        ++ran;
        tick = g_pGameData->m_uLogicTick;
        // hashEvery is tested first, since a remainder by 0 is undefined.
        const bool hash = o.hashEvery && tick % o.hashEvery == 0;
        const bool save = AnySaveAt(o, tick);
        if (!hash && !save)
            continue;
        spent += Clock::now() - begin;
        if (hash) {
            PrintHash(tick);
            printed = tick;
            any = true;
        }
        if (save)
            if (const std::string* failed = SaveDue(o, tick))
                return Fail("the game cannot be saved into '" + *failed + "'");
        begin = Clock::now();
    }
    spent += Clock::now() - begin;
    // The end state gets its hash line just once: with --ticks 1000, K 250 has printed tick 1000
    // in the loop, while K 300 stopped at 900 and needs this line. A run of no ticks prints the
    // start tick here.
    if (!any || printed != tick)
        PrintHash(tick);
    if (o.buildings)
        PrintBuildings(static_cast<int>(o.buildings));
    if (o.stats)
        PrintStats("player");
    if (log) {
        // Opened after the hashes and reports are out, so a path that cannot be written changes
        // the exit status but does not cost those results.
        FILE* f = std::fopen(o.commandLog.c_str(), "w");
        if (!f)
            return Fail("the command log cannot be written into '" + o.commandLog + "'");
        log->Write(f);
        std::fclose(f);
    }
    const double seconds = std::chrono::duration<double>(spent).count();
    // A clock that measured nothing gives 0.0 rather than a division by zero.
    std::printf("ticks per second %.1f\n", seconds > 0 ? ran / seconds : 0.0);
    return 0;
}
