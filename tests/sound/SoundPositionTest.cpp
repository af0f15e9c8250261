// Volume and pan of sounds at a map position, and environment sounds.
#include "SoundTestSupport.h"

#include "main/IGfxEngine.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"

namespace {

class SoundPosition : public SoundTest {
protected:
    // An EXPECT, since the fatal ASSERT macros return from their function and can't be used in a
    // constructor; the test body still runs after a failure here.
    SoundPosition() { EXPECT_TRUE(StartSound()); }
};

TEST_F(SoundPosition, VolumeAndPanByScreenPlaceZoomAndFog)
{
    // The test's view draws element (x, y) at pixel (x, y).
    const struct {
        const char* what;
        int x, y;
        // Fixed point with 16 fraction bits: 0x100000 is 16 pixels, 0xB0000 is 11 and 0x130000 is
        // 19.
        int triangleSize;
        bool fogged;
        int volume, pan;
    } rows[] = {
        {"centre", 240, 160, 0x100000, false, 84, 63},
        {"left edge", 0, 160, 0x100000, false, 26, 0},
        {"near the top", 240, 10, 0x100000, false, 39, 63},
        {"near the bottom", 240, 300, 0x100000, false, 47, 63},
        {"right edge", 479, 160, 0x100000, false, 26, 126},
        {"too far right", 721, 160, 0x100000, false, 0, 64},
        {"corner", 0, 0, 0x100000, false, 0, 64},
        {"fogged", 240, 160, 0x100000, true, 0, 64},
        {"off the map", -1, 160, 0x100000, false, 0, 64},
        {"off the map below", 240, 1024, 0x100000, false, 0, 64},
        {"11 pixels", 240, 160, 0xB0000, false, 25, 63},
        {"19 pixels", 240, 160, 0x130000, false, 120, 63},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        m_cGame.m_iTriangleSize = r.triangleSize;
        // The fogged row uses the same element as the two zoom rows after it, so fog left over
        // from it would silence them.
        m_cFog.m_sFogged.clear();
        if (r.fogged)
            m_cFog.m_sFogged.insert({r.x, r.y});
        // No row expects -7, so a result that was never written fails the check instead of passing
        // by chance.
        int volume = -7;
        int pan = -7;
        Manager()->CalcPanningAndVolume(r.x, r.y, volume, pan);
        EXPECT_EQ(volume, r.volume);
        EXPECT_EQ(pan, r.pan);
    }
}

TEST_F(SoundPosition, WithoutViewGameOrFogPositionsAreSilent)
{
    IGfxEngine* gfx = g_pGfxEngine;
    IStateGame* game = g_pGame;
    IFogging* fog = g_pFogging;
    // Each pass takes away one pointer and puts the other two back: 0 the view, 1 the game, 2 the
    // fog.
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        g_pGfxEngine = missing == 0 ? nullptr : gfx;
        g_pGame = missing == 1 ? nullptr : game;
        g_pFogging = missing == 2 ? nullptr : fog;
        int volume = -1;
        int pan = -1;
        // The view's centre, which has volume 84 when all three exist, so the silence here can
        // come only from the missing one. Pan 64 goes with silence, while an audible centre gives
        // 63.
        Manager()->CalcPanningAndVolume(240, 160, volume, pan);
        EXPECT_EQ(volume, 0);
        EXPECT_EQ(pan, 64);
        EXPECT_EQ(Manager()->PlayEnvironmentSound(SOUND_WORK_AXE, 240, 160, false), 0u);
    }
    g_pGfxEngine = gfx;
    g_pGame = game;
    g_pFogging = fog;
}

TEST_F(SoundPosition, AnEnvironmentSoundAtTheSamePlaceKeepsItsFirstHandleUntilStopSounds)
{
    const unsigned int first = Manager()->PlayEnvironmentSound(SOUND_WORK_PLANT, 240, 160, false);
    ASSERT_NE(first, 0u);
    // A handle is the channel plus one, and a volume of -1 makes Mix_Volume answer the current
    // value without changing it.
    EXPECT_EQ(Mix_Volume(static_cast<int>(first) - 1, -1), 84);
    EXPECT_EQ(Manager()->PlayEnvironmentSound(SOUND_WORK_PLANT, 240, 160, false), first);
    // Ended, and the channel taken by another sound: still the first handle.
    System()->StopSample(first);
    // The click gets the lowest free channel, the one just stopped, so the old handle now belongs
    // to a different sound. The list of environment sounds still answers it, because it goes by id
    // and place and doesn't ask what the channel plays.
    EXPECT_NE(Manager()->PlaySoundFX(SOUND_GUI_CLICK01), 0u);
    EXPECT_EQ(Manager()->PlayEnvironmentSound(SOUND_WORK_PLANT, 240, 160, false), first);
    // One start for the plant and one for the click; the two repeated requests added none.
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 2);
    // Another place or id plays.
    EXPECT_NE(Manager()->PlayEnvironmentSound(SOUND_WORK_PLANT, 241, 160, false), 0u);
    // The entries for x 240 and x 241; the click was played without a place and isn't listed.
    EXPECT_EQ(Manager()->GetEnvironmentSounds().Size(), 2u);
    Manager()->StopSounds();
    EXPECT_EQ(Manager()->GetEnvironmentSounds().Size(), 0u);
    EXPECT_NE(Manager()->PlayEnvironmentSound(SOUND_WORK_PLANT, 240, 160, false), 0u);
    // The plant at 240, the click, the plant at 241, and the plant at 240 again once StopSounds
    // had emptied the list.
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 4);
}

TEST_F(SoundPosition, SilentPlacesAreNeitherPlayedNorListed)
{
    // On the map but too far right of the screen. The next request has an audible place and no
    // sound id, so each call tests one reason for silence.
    EXPECT_EQ(Manager()->PlayEnvironmentSound(SOUND_WORK_PLANT, 721, 160, false), 0u);
    EXPECT_EQ(Manager()->PlayEnvironmentSound(SOUND_NO_SOUND, 240, 160, false), 0u);
    EXPECT_EQ(Manager()->GetEnvironmentSounds().Size(), 0u);
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 0);
}

TEST_F(SoundPosition, UpdateEnvironmentSoundMovesTheFirstEntryOfTheHandle)
{
    const unsigned int h = Manager()->PlayEnvironmentSound(SOUND_ANIMAL_SHEEP, 100, 100, true);
    ASSERT_NE(h, 0u);
    // 0 is the answer for "nothing played" and h + 1 was never given out, so neither may move the
    // entry.
    EXPECT_FALSE(Manager()->UpdateEnvironmentSound(0, 5, 5));
    EXPECT_FALSE(Manager()->UpdateEnvironmentSound(h + 1, 5, 5));
    EXPECT_TRUE(Manager()->UpdateEnvironmentSound(h, 120, 90));
    EXPECT_EQ(Manager()->GetEnvironmentSounds().At(0).m_iX, 120);
    // Requests are matched by place, so the moved entry must answer at (120, 90) with the old
    // handle and without a second entry.
    EXPECT_EQ(Manager()->PlayEnvironmentSound(SOUND_ANIMAL_SHEEP, 120, 90, true), h) << "found at its new place";
    EXPECT_EQ(Manager()->GetEnvironmentSounds().Size(), 1u);
    EXPECT_TRUE(Manager()->IsPlaying(h));
}

} // namespace
