#pragma once
// A game of CGameRun with no in-game state and no drawing: every
// subsystem of the program but drawing, sound and the menus installed
// through the game's assembly (once per process), the gfx manager with its
// files and without textures,
// the set-up record made from a map file or from a save's general
// information as the main menu makes it, and ticks run by hand through the
// lockstep queue as the in-game state runs its steps, so commands sent
// through g_pNetworkEngine execute at their ticks. The game ends with the
// object. A tutorial game starts and ends the tutorial as the in-game
// state does.
#include <memory>
#include <string>
#include <vector>

#include "game/GameAssembly.h"

class CGameChunkGeneral;
class CGameData;
class CHeadlessStateGame;
class IEventEngine;
class INetworkEngine;

class CHeadlessGame {
public:
    // A new game of the map file through CGameStateHandler::StartGame: a
    // "Map/..." name of the data folder or any path (one into the data folder
    // is kept as its "Map/..." name, so its saves load); the first player is
    // the local one.
    explicit CHeadlessGame(const std::string& map);
    // The same with the map's slots of the players named (1 to 8) given to
    // computer players of the normal level (control type 3).
    CHeadlessGame(const std::string& map, const std::vector<int>& computers);
    // A game loaded from the save, set up from its general information.
    CHeadlessGame(const std::string& save, const CGameChunkGeneral& general);
    ~CHeadlessGame();
    CHeadlessGame(const CHeadlessGame&) = delete;
    CHeadlessGame& operator=(const CHeadlessGame&) = delete;

    // What the headless game installs: the program's set without drawing,
    // sound and menus.
    static SSubsystemSet Subsystems() { return SSubsystemSet::Headless(); }
    // Installs that set once per process, as the first game does. A test
    // that keeps a table and puts it back calls this first, so that what it
    // keeps is the installed table and not the empty one before.
    static void Install();

    // Makes the folder the data folder, writing the building data a game
    // cannot start without into its GameData when it is missing there, and
    // makes its save folder "Save" (saves are written there only); false
    // with a reason when either cannot be written.
    static bool UseDataFolder(const std::string& folder, std::string* error = nullptr);
    // The same for a folder the data folder generator writes (without
    // sounds, fonts and texts) first: the unit types and job lists among
    // it; with the define names its files are written in.
    static bool UseGeneratedDataFolder(const std::string& folder, std::string* error = nullptr);

    // Whether the game was set up and CGameRun::Init succeeded.
    bool Ok() const { return m_bOk; }
    // The next logic tick: the lockstep steps until one runs CGameRun::Run.
    void Tick();

private:
    static constexpr int kMaxStepsPerTick = 4;

    void Start(bool setUp);

    std::unique_ptr<IEventEngine> m_pOwnEngine;
    std::unique_ptr<CHeadlessStateGame> m_pState;
    IEventEngine* m_pEngine = nullptr;  // the one the state is registered with
    INetworkEngine* m_pNet = nullptr;

    CGameData* m_pData = nullptr;
    bool m_bOk = false;
    bool m_bOwnsGfxManager = false;
    bool m_bTutorialRunning = false;
};
