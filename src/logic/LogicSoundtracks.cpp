// The music choice: fighting, dark land under the view centre, or settling;
// a style holds for 30 seconds once chosen.
#include "logic/Logic.h"
#include "main/ISoundManager.h"
#include "main/States/GameState.h"
#include "main/States/IStateGame.h"
#include "platform/Ticks.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

constexpr int kStyleSettle = 0;
constexpr int kStyleFight = 1;
constexpr int kStyleDark = 3;
constexpr uint8_t kFlagDarkLand = WORLD_FLAG_DARK_LAND;

int StyleOfViewCentre()
{
    if (!g_pGame || !g_cWorld.HasLayers())
        return kStyleSettle;
    // The start values lie off the map, so coordinates left unset end in the settling style.
    int x = -1, y = -1;
    g_pGame->GetCenterWorldCoordinate(x, y);
    if (!g_cWorld.IsOnMap(x, y))
        return kStyleSettle;
    return (g_cWorld.Flags(g_cWorld.WorldIdx(x, y)) & kFlagDarkLand) ? kStyleDark : kStyleSettle;
}

} // namespace

void CLogic::HandleSoundtracks()
{
    if (!g_pSoundManager)
        return;
    const uint32_t now = platform::GetTicks();
    int style = m_iMusicStyle;
    // The style is chosen anew once at least 30000 ms have passed; at 29999 the old one still
    // holds.
    if (now - m_iLastStyleChange > kStyleHoldMs - 1)
        style = m_bFightSeen ? kStyleFight : StyleOfViewCentre();
    // Cleared on each call, even while a style holds, so a fight counts only if it was marked
    // since the previous call.
    m_bFightSeen = 0;
    if (style == m_iMusicStyle)
        return;
    if (s_bExternalMusicPlayer && ISoundManager::IsOtherAudioPlaying())
        CGameState::s_iStyle = style;
    else
        g_pSoundManager->ChangeMusicStyle(style);
    // Only a real change restarts the hold; after it runs out, the next differing choice is taken
    // at once.
    m_iMusicStyle = style;
    m_iLastStyleChange = now;
}
