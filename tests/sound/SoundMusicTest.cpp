// Race music: playlists from the sound-track sections, their loop and index
// rules, titles ending on the audio thread, and pause counting.
#include "SoundTestSupport.h"

#include "main/States/GameState.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"
#include "soundbank/SoundBankWriter.h"
#include "support/TraceCapture.h"
#include "wavwriter/WavWriter.h"

namespace {

// Builds playlists from configuration sections and follows the music calls they lead to.
// CreatePlaylists fills eight lists, one for each music style; StartPlaylist or ChangePlaylist
// picks a title and PlayStream loads and plays it. PlayBackgroundMusic does this for a race and
// style and remembers them, with race -2 meaning none. A title's end is reported on another
// thread, and its music is freed by the next Update on the main thread. PauseMusic and ResumeMusic
// share a static count, and the resume that brings it to 0 restarts music from the race and style
// in CGameState.
class SoundMusic : public SoundTest {
protected:
    SoundMusic() { EXPECT_TRUE(StartSound()); }

    std::vector<std::string> Titles(int playlist) const
    {
        std::vector<std::string> out;
        for (const auto& t : System()->GetPlaylist(playlist)->m_vTitles)
            out.push_back(t->m_sPath.c_str());
        return out;
    }
    // The loop count of the last play of the music.
    long LastLoops() const { return m_cMixer.Last("PlayMusic").at(1); }
};

// A race's own titles come first and the menu's titles of the same style follow, so a list has
// something to play even when the race has few files.
TEST_F(SoundMusic, PlaylistsHoldOnlyTitlesThatExistThenTheMenuTitles)
{
    ASSERT_TRUE(Manager()->CreatePlaylists(0, nullptr));
    ASSERT_EQ(System()->GetPlaylistCount(), 8);
    EXPECT_EQ(Titles(0), (std::vector<std::string>{"Music/ROMAN_SETTLE_0.wav", "Music/ROMAN_SETTLE_1.wav",
                                                   "Music/MENU_SETTLE_0.wav"}))
        << "the missing third title is skipped";
    EXPECT_EQ(Titles(4), (std::vector<std::string>{"Music/ROMAN_STARTMENU_0.wav", "Music/MENU_STARTMENU_0.wav"}));
    EXPECT_EQ(System()->GetPlaylist(0)->m_vTitles[1]->m_iFadeTime, 1000);
    // Building the lists does not make the race current; that takes PlayBackgroundMusic.
    EXPECT_EQ(Manager()->GetCurrentRace(), -2);
}

TEST_F(SoundMusic, TheMenuRaceHoldsEachTitleTwice)
{
    // Race 4 is the menu itself, so its own titles and the menu titles added after them are the
    // same.
    ASSERT_TRUE(Manager()->CreatePlaylists(4, nullptr));
    for (int p = 0; p < 8; ++p) {
        const std::vector<std::string> t = Titles(p);
        ASSERT_EQ(t.size(), 2u) << p;
        EXPECT_EQ(t[0], t[1]);
    }
}

TEST_F(SoundMusic, ANegativeRaceLoadsEveryTribeThenTheMenu)
{
    ASSERT_TRUE(Manager()->CreatePlaylists(-1, nullptr));
    // The tribes' titles come first and the menu's title closes the list as the fifth.
    EXPECT_EQ(Titles(3).size(), 5u);
    EXPECT_EQ(Titles(3).back(), "Music/MENU_DARK_0.wav");
}

TEST_F(SoundMusic, ATitleOnlyUnderTheGivenDirectoryIsAddedWithTheJoinedPath)
{
    m_cDir.Write("Extra/Music/VIKING_SEA_9.wav", wavwriter::ToneFile(300.0, 100));
    // The four entries cover a title found directly, one found just under the extra directory, an
    // empty name and a name found nowhere. The last two add nothing.
    AddConfig("Config/More.cfg", "[VIKINGSOUNDTRACKS_SEA]\r\n{\r\nVIKING0 = \"Music/VIKING_SEA_0.wav\"\r\n"
                                 "VIKING1 = \"Music/VIKING_SEA_9.wav\"\r\nVIKING2 = \"\"\r\nVIKING3 = \"nowhere.wav\"\r\n}\r\n");
    ASSERT_TRUE(Manager()->CreatePlaylists(1, "Extra"));
    EXPECT_EQ(Titles(2), (std::vector<std::string>{"Music/VIKING_SEA_0.wav", "Extra/Music/VIKING_SEA_9.wav",
                                                   "Music/MENU_SEA_0.wav"}));
    ASSERT_TRUE(Manager()->CreatePlaylists(1, nullptr));
    // The second call replaces the lists instead of adding to them. VIKING_SEA_9 drops out, which
    // leaves the tribe's first title and the menu's.
    EXPECT_EQ(Titles(2).size(), 2u) << "without a directory there is no second try";
}

TEST_F(SoundMusic, LoopRulesOfStartPlaylist)
{
    CSoundSystem& s = *System();
    s.CreatePlaylists(8);
    const game_string a("Music/MENU_WIN_0.wav");
    const game_string b("Music/MENU_LOSE_0.wav");
    s.AddTitleToPlaylist(4, &a, 0);
    s.AddTitleToPlaylist(4, &b, 0);
    s.AddTitleToPlaylist(6, &a, 0);
    s.AddTitleToPlaylist(7, &b, 0);
    s.AddTitleToPlaylist(0, &a, 0);
    s.AddTitleToPlaylist(1, &a, 0);
    s.AddTitleToPlaylist(1, &b, 0);
    const struct {
        int playlist;
        // The mixer takes -1 as endless and 1 as played once. List 4 loops even with two titles,
        // while 6 and 7 play once even with one. Lists 0 and 1 show the general rule: a single
        // title loops, but with several each plays once so that the next can follow.
        long loops;
    } rows[] = {{4, -1}, {6, 1}, {7, 1}, {0, -1}, {1, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.playlist);
        EXPECT_EQ(s.StartPlaylist(r.playlist, 100), 1);
        EXPECT_EQ(LastLoops(), r.loops);
        EXPECT_EQ(s.GetPlaylist(r.playlist)->m_iActiveTitle, 0);
    }
    EXPECT_EQ(s.GetLoadedMusicCount(), 1) << "one music object at a time";
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.StartPlaylist(2, 100), -1) << "an empty playlist";
    EXPECT_EQ(s.StartPlaylist(8, 100), -1) << "no such playlist";
    EXPECT_EQ(s.StartPlaylist(-1, 100), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Mix_LoadMus Error"), std::string::npos);
    s.CreatePlaylists(0);
    // With no lists at all the answer is 0, unlike the -1 for a list that is empty or out of
    // range.
    EXPECT_EQ(s.StartPlaylist(0, 100), 0) << "no playlists";
}

TEST_F(SoundMusic, ChangePlaylistKeepsTheActiveTitleIndexWhenItFits)
{
    CSoundSystem& s = *System();
    s.CreatePlaylists(8);
    const game_string t[] = {"Music/MENU_WIN_0.wav", "Music/MENU_LOSE_0.wav", "Music/MENU_SEA_0.wav",
                             "Music/MENU_DARK_0.wav", "Music/MENU_FIGHT_0.wav", "Music/MENU_SETTLE_0.wav"};
    for (const game_string& title : t)
        s.AddTitleToPlaylist(0, &title, 0);
    for (int i = 0; i < 3; ++i)
        s.AddTitleToPlaylist(3, &t[i], 0);
    // The index is set directly, since playing up to the sixth title would take a series of title
    // ends.
    const_cast<CPlaylist*>(s.GetPlaylist(0))->m_iActiveTitle = 5;
    EXPECT_EQ(s.ChangePlaylist(3, 100), 1);
    // Index 5 does not exist in a list of three, so the change falls back to 0. Going back with
    // index 2 fits the list of six and is kept.
    EXPECT_EQ(s.GetPlaylist(3)->m_iActiveTitle, 0);
    EXPECT_EQ(s.GetCurrentPlaylist(), 3);
    EXPECT_EQ(LastLoops(), 1) << "a changed playlist plays once";
    const_cast<CPlaylist*>(s.GetPlaylist(3))->m_iActiveTitle = 2;
    EXPECT_EQ(s.ChangePlaylist(0, 100), 1);
    EXPECT_EQ(s.GetPlaylist(0)->m_iActiveTitle, 2);
    EXPECT_EQ(s.ChangePlaylist(8, 100), 0);
    EXPECT_EQ(s.ChangePlaylist(5, 100), 0) << "no titles";
    // The two refused changes leave the current list as it was.
    EXPECT_EQ(s.GetCurrentPlaylist(), 0);
}

TEST_F(SoundMusic, AMissingTitleIsReportedAndKeepsWhatThePlaceHolds)
{
    CSoundSystem& s = *System();
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.PlayStream("Music/none.wav", 100, 64, false, 2), -1);
    std::string out = testing::internal::GetCapturedStdout();
    size_t first = out.find("Mix_LoadMus Error");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("Mix_LoadMus Error", first + 1), std::string::npos) << "twice when nothing was loaded";
    ASSERT_EQ(s.PlayStream("Music/MENU_SEA_0.wav", 100, 64, false, 2), 1);
    // The failed load leaves the place's earlier music alone, and that is played again, so the
    // answer is 1.
    EXPECT_EQ(s.PlayStream("Music/none.wav", 100, 64, false, 2), 1) << "the title loaded before plays again";
    m_cDir.Write("Music/bad.wav", wavwriter::DamagedFile(wavwriter::EDamage::NotPcm));
    EXPECT_EQ(s.PlayStream("Music/bad.wav", 100, 64, false, 2), -1);
    // Unlike a missing file, one that exists but fails the format check costs the place its old
    // music: nothing stays loaded.
    EXPECT_EQ(s.GetLoadedMusicCount(), 0);
    int opened = 0;
    // A recorded first argument of 0 marks an open that failed, so this counts the successful
    // ones: the sea title and the bad file.
    for (const SMixerCall& c : m_cMixer.Calls("RWFromFile"))
        opened += c.args[0] != 0;
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(m_cMixer.Count("RWClose"), 2) << "every opened file closed";
}

TEST_F(SoundMusic, PlayBackgroundMusicRebuildsOnlyForAnotherRace)
{
    EXPECT_EQ(Manager()->PlayBackgroundMusic(4, MUSIC_STARTMENU, nullptr), 1);
    EXPECT_EQ(LastLoops(), -1);
    const int loads = m_cMixer.Count("LoadMUSType_RW");
    EXPECT_EQ(Manager()->PlayBackgroundMusic(4, MUSIC_WIN, nullptr), 1) << "the menu race is current";
    // The race is unchanged, so the call returns 1 without loading anything or taking over the new
    // style. Switching style within a race is the job of ChangeMusicStyle.
    EXPECT_EQ(m_cMixer.Count("LoadMUSType_RW"), loads);
    EXPECT_EQ(Manager()->GetCurrentStyle(), MUSIC_STARTMENU);
    EXPECT_EQ(Manager()->PlayBackgroundMusic(2, MUSIC_SETTLE, nullptr), 1);
    EXPECT_EQ(Manager()->GetCurrentRace(), 2);
    EXPECT_EQ(LastLoops(), 1) << "several settle titles: played once";
    // Race 2 is current by now, so asking for race 4 rebuilds the lists and this time the win
    // style takes effect.
    EXPECT_EQ(Manager()->PlayBackgroundMusic(4, MUSIC_WIN, nullptr), 1);
    EXPECT_EQ(LastLoops(), 1) << "the win style does not loop";
    EXPECT_EQ(Manager()->ChangeMusicStyle(MUSIC_LOSE), 1);
    Manager()->StopMusic();
    // Forgetting the race matters: with race 4 still current, a later request for the menu music
    // would count as already playing.
    EXPECT_EQ(Manager()->GetCurrentRace(), -2);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(System()->GetLoadedMusicCount(), 0);
}

TEST_F(SoundMusic, TitlesEndingOnTheAudioThreadAreFreedByTheNextUpdateOnTheMainThread)
{
    m_cDir.Write("Music/short.wav", wavwriter::ToneFile(500.0, 200));
    CSoundSystem& s = *System();
    const std::thread::id main = std::this_thread::get_id();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(s.PlayStream("Music/short.wav", 100, 64, false, 6), 1);
        EndMusicOnOtherThread();
        // The end callback may only note that the title is over. Update frees the music later, on
        // the thread that loaded it.
        EXPECT_EQ(s.GetLoadedMusicCount(), 1) << "nothing freed on the audio thread";
        s.Update();
        EXPECT_EQ(s.GetLoadedMusicCount(), 0);
    }
    EXPECT_EQ(m_cMixer.Count("LoadMUSType_RW"), 100);
    EXPECT_EQ(m_cMixer.Count("FreeMusic"), 100);
    EXPECT_EQ(m_cMixer.Count("RWClose"), 100);
    // The recorded thread of each free call proves this, which the counts above cannot.
    for (const SMixerCall& c : m_cMixer.Calls("FreeMusic"))
        EXPECT_EQ(c.thread, main);
}

TEST_F(SoundMusic, AnEndReportedBeforeANewTitleLeavesTheNewTitlePlaying)
{
    CSoundSystem& s = *System();
    ASSERT_EQ(s.PlayStream("Music/MENU_SEA_0.wav", 100, 64, false, 2), 1);
    EndMusicOnOtherThread();
    // The old title's end is still waiting when the new one starts. The following Update must not
    // take that report for the new title's end and free music that is playing.
    ASSERT_EQ(s.PlayStream("Music/MENU_DARK_0.wav", 100, 64, true, 3), 1);
    s.Update();
    EXPECT_EQ(s.GetLoadedMusicCount(), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(SoundMusic, PausesCountAndTheLastResumeRestartsTheGamesMusic)
{
    TraceCapture trace;
    // The resume reads these two values, since the pause has already reset the manager's own race
    // to -2.
    CGameState::s_iRace = 1;
    CGameState::s_iStyle = MUSIC_SEA;
    ASSERT_EQ(Manager()->PlayBackgroundMusic(1, MUSIC_SEA, nullptr), 1);
    Manager()->PlaySoundFX(SOUND_GUI_CLICK01);
    CSoundManager::PauseMusic();
    CSoundManager::PauseMusic();
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 2);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0) << "a pause stops the effects too";
    EXPECT_EQ(Manager()->GetCurrentRace(), -2);
    // Two pauses need two resumes: this one lowers the count from 2 to 1 and starts nothing.
    CSoundManager::ResumeMusic(false);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "still paused once";
    CSoundManager::ResumeMusic(false);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Manager()->GetCurrentRace(), 1);
    EXPECT_EQ(Manager()->GetCurrentStyle(), MUSIC_SEA);
    // A resume too many must leave the count at 0. Below that, the next pause would only bring it
    // back to 0 and later resumes would no longer match.
    CSoundManager::ResumeMusic(false);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 0) << "never below 0";
    EXPECT_TRUE(trace.Contains("CSoundManager::PauseMusic() 1"));
    EXPECT_TRUE(trace.Contains("CSoundManager::DirectPauseMusic() "));
    // The trace shows the count before it is lowered, so the first of the resumes reports 2.
    EXPECT_TRUE(trace.Contains("CSoundManager::ResumeMusic() 2"));
    EXPECT_TRUE(trace.Contains("CSoundManager::DirectResumeMusic() "));
}

TEST_F(SoundMusic, AKeptSilentResumeLeavesTheMusicOff)
{
    CGameState::s_iRace = 4;
    CGameState::s_iStyle = MUSIC_STARTMENU;
    CSoundManager::PauseMusic();
    // Passing true still takes the pause off the count but skips the restart, so the race stays at
    // -2 although CGameState names a valid one.
    CSoundManager::ResumeMusic(true);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Manager()->GetCurrentRace(), -2);
}

} // namespace
