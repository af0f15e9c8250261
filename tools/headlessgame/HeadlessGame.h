#pragma once
// A game of CGameRun with no in-game state, no drawing and no network: the
// world, the tiling, the map objects and the renderer's services installed
// into the game run (once per process), the gfx manager without textures,
// the set-up record made from a map file or from a save's general
// information as the main menu makes it, and ticks run by hand. The game
// ends with the object.
#include <string>

class CGameChunkGeneral;
class CGameData;

class CHeadlessGame {
public:
    // A new game of the map file (any path), the first player the local one.
    explicit CHeadlessGame(const std::string& map);
    // A game loaded from the save, set up from its general information.
    CHeadlessGame(const std::string& save, const CGameChunkGeneral& general);
    ~CHeadlessGame();
    CHeadlessGame(const CHeadlessGame&) = delete;
    CHeadlessGame& operator=(const CHeadlessGame&) = delete;

    // Whether the game was set up and CGameRun::Init succeeded.
    bool Ok() const { return m_bOk; }
    // The next logic tick through CGameRun::Run.
    void Tick();

private:
    void Start(bool setUp);

    CGameData* m_pData = nullptr;
    bool m_bOk = false;
    bool m_bOwnsGfxManager = false;
};
