// The load menu, the options pages, the mission end with the statistics and
// the media browser over the game's menu movie, driven by taps through the
// GUI manager; the game side (settings file, saves, running game) faked,
// the program's clock a manual one, the media library the sound layer's.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiTextTemplate.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "logic/EndStatistic.h"
#include "main/GameData.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/IGUIManager.h"
#include "main/ISoundManager.h"
#include "main/PlayerManager.h"
#include "main/SaveGameContext.h"
#include "main/States/GameState.h"
#include "main/States/IStateGame.h"
#include "main/States/MissionEnd.h"
#include "main/States/StateMainMenu.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "platform/HeadlessGL.h"
#include "platform/Ticks.h"
#include "sound/SoundManager.h"
#include "swf/character.h"
#include "world/Alliances.h"

namespace {

using namespace EventType;

// "<id>" for every string but the language names and the question.
const char* FakeText(int id)
{
    // The cache keeps each built string for the life of the process. Map nodes stay put when
    // others are added, so a pointer handed out earlier remains valid after later calls with new
    // ids.
    static std::map<int, std::string> s_texts;
    auto it = s_texts.find(id);
    if (it == s_texts.end()) {
        std::string t = "<" + std::to_string(id) + ">";
        // The conversions after the first "%s" are there to be left alone: the language question
        // must fill in one name and pass the rest through as plain text.
        if (id == 1783)
            t = "Switch to %s? %n %x %s";
        // The name the language page puts into the question when "de" is chosen.
        if (id == 1788)
            t = "Deutsch";
        it = s_texts.emplace(id, t).first;
    }
    return it->second.c_str();
}

// What the faked services count and what they answer. The lambdas that use it capture nothing, so
// it has to live in one global, and the fixture's constructor sets it back to these defaults.
struct SFakeSide {
    int saves = 0;
    int orientationChanges = 0;
    int autosaveResets = 0;
    // A balance, not a total: PauseQuiet adds one and ResumeGame takes one away, so 1 is a paused
    // game and 0 one whose pauses have all been resumed.
    int pauses = 0;
    int engines = 0;
    int glyphClears = 0;
    int language = 0;
    int displacement = 0;  // of the touch, each report
    int travel = 0;        // of the touch since its start
    bool preloadResult = true;
    // Names in the order they were asked for, including loads that were made to fail.
    std::vector<std::string> preloads;
    // Save name to the text its slot shows. A name that is absent here is an empty slot.
    std::map<std::string, std::string> saves_on_disk;
};
SFakeSide s_side;

// A sound manager that records what the options pages and the first start do.
class CRecordingVolumes final : public ISoundManager {
public:
    void Update() override {}
    void SetMusicVolume(int v) override { calls.push_back("music " + std::to_string(v)); }
    void SetSoundVolume(int v) override { calls.push_back("sfx " + std::to_string(v)); }
    int PlayBackgroundMusic(int r, int s, const char* d) override
    {
        // Whether a directory was passed is written as a word, so a test can match a whole call
        // such as "play 4 4 null".
        calls.push_back("play " + std::to_string(r) + " " + std::to_string(s) + (d ? " dir" : " null"));
        return 1;
    }
    int ChangeMusicStyle(int) override { return 1; }
    void StopMusic() override {}
    void StopSounds() override {}
    unsigned int PlaySoundFX(int id) override
    {
        calls.push_back("fx " + std::to_string(id));
        return 1;
    }
    unsigned int PlaySoundFX(int, int, int, int, bool) override { return 0; }
    unsigned int PlayEnvironmentSound(int, int, int, bool) override { return 0; }
    bool UpdateEnvironmentSound(unsigned int, int, int) override { return false; }
    bool IsPlaying(unsigned int) override { return false; }
    // Calls that begin with the prefix. rfind with position 0 can match only at the start, so "fx
    // " counts the played effects and not the "sfx 50" volume calls, and "play" matches whatever
    // its arguments are.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> calls;
};

// A game with nothing behind it. CEndFixture needs an object for g_pGame while the end statistic
// is taken, and sets the interrupted flag on it.
class CFakeGame final : public IStateGame {
public:
    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 0; }
};

// Puts the fakes into the GUI services and the global settings to known values on top of the
// manager fixture. A test changes s_side or a setting after building this, since the constructor
// overwrites both.
struct CFrontEndFixture : CGuiManagerFixture {
    explicit CFrontEndFixture(const std::string& manifest = std::string()) : CGuiManagerFixture(manifest)
    {
        // Several tests build a new fixture for each pass of a loop, and the counts of the pass
        // before must not carry over.
        s_side = SFakeSide();
        SGuiServices& s = GuiServices();
        s.GetString = FakeText;
        s.SaveSettings = [] { ++s_side.saves; };
        s.ChangeScreenOrientation = [] { ++s_side.orientationChanges; };
        s.ResetAutosaveTime = [] { ++s_side.autosaveResets; };
        s.PauseQuiet = [] { ++s_side.pauses; };
        s.ResumeGame = [] { --s_side.pauses; };
        s.ReplaceStringEngine = [](int) { ++s_side.engines; };
        s.ClearGlyphCaches = [] { ++s_side.glyphClears; };
        s.GetLanguage = [] { return s_side.language; };
        s.SetLanguage = [](int l) { s_side.language = l; };
        s.GetTouchDisplacementY = [](int) { return s_side.displacement; };
        s.TouchTravelY = [](int) { return s_side.travel; };
        // For an unknown name the text is left untouched and only the result says that the slot is
        // empty.
        s.SaveGameInfo = [](const char* name, std::string& text) {
            const auto it = s_side.saves_on_disk.find(name);
            if (it == s_side.saves_on_disk.end())
                return false;
            text = it->second;
            return true;
        };
        // The name is recorded before the answer is given, so a test sees the attempt even when
        // preloadResult is false.
        s.PreLoadSave = [](const char* name) {
            s_side.preloads.push_back(name);
            return s_side.preloadResult;
        };
        // These settings are statics that outlive a test, so each fixture starts them afresh.
        CGameSettings::m_iScreenOrientation = 1;
        // A negative period means autosave is off while the period is remembered: switching it on
        // from -10 gives 10.
        CGameSettings::m_iAutosave = -10;
        // Music and effects get different volumes so that a recorded "sfx 50" (effects lent the
        // music volume) can be told from "sfx 70" (their own).
        CGameSettings::m_iMusicVolume = 50;
        CGameSettings::m_iSoundFXVolume = 70;
        CGameSettings::m_iLanguage = 0;
        CGameSettings::m_iDarkOutroShowed = 0;
        CGameStateHandler::m_bWantSwitch = 0;
        // Tests that need sound set the pointer themselves after the fixture is built. The media
        // browser test without a sound manager relies on this null.
        g_pSoundManager = nullptr;
    }
    ~CFrontEndFixture()
    {
        // The pointer may name a recorder that was a local of the test and is already destroyed,
        // as locals declared after the fixture go first. It is only overwritten here, not used.
        g_pSoundManager = nullptr;
        g_cSaveGameContext.m_strName = "";
    }
    // A tap at a movie pixel, delivered as the shell's touches.
    void Tap(int x, int y)
    {
        // Both touches arrive before the one update of 16 ms, so press and release are handled in
        // the same frame. Tests that need them in separate frames call Touch and update
        // themselves.
        Touch(kTouchBegan, x, y);
        Touch(kTouchEnded, x, y);
        gui->update(16);
    }
    int Count(uint32_t type) const
    {
        int n = 0;
        for (const SSentEvent& e : recorder.sent)
            n += e.type == type;
        return n;
    }
    const SSentEvent* Last(uint32_t type) const
    {
        for (auto it = recorder.sent.rbegin(); it != recorder.sent.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }
    // A missing clip gives -1, which no test expects, so a wrong path can't pass for frame 0.
    int Frame(const char* path) { return Clip(path) ? Clip(path)->get_current_frame() : -1; }
    bool Enabled(const char* path) { return VazeziRU::IsSpriteEnabled(Clip(path)); }
    // A missing clip counts as not visible.
    bool Visible(const char* path) { return Clip(path) && Clip(path)->get_visible(); }
    // The horizontal offset in the clip's own matrix, in twentieths of a pixel: a knob at 85
    // pixels reads 1700.
    float X(const char* path) { return Clip(path) ? Clip(path)->get_matrix().m_[0][2] : -1; }
};

// ---- Load ----

TEST(GuiFrontEnd, LoadListsTheSavesAndDisablesEmptySlots)
{
    CFrontEndFixture f;
    ASSERT_TRUE(f.loaded);
    s_side.saves_on_disk = {{"0", "Roman 1"}, {"2", "Viking 2"}, {"autosave", "Maya 3"}};
    f.gui->SwitchMenu(GUI_MenuLoad::GetInstance());
    // The numbered slots are 0 to 4; the autosave and latest slots come on top of these.
    EXPECT_EQ(GUI_MenuLoad::GetInstance()->GetNumberedSlots(), 5);
    EXPECT_EQ(f.TextOf("MenuLoad.txtSlot0"), "Roman 1");
    // Text 1758 stands in a numbered slot that has no save.
    EXPECT_EQ(f.TextOf("MenuLoad.txtSlot1"), "<1758>");
    EXPECT_EQ(f.TextOf("MenuLoad.txtSlot2"), "Viking 2");
    // The autosave slot puts its label in front of the save's text, while an empty latest slot
    // shows text 1776 alone.
    EXPECT_EQ(f.TextOf("MenuLoad.txtSlotAutosave"), "<1770>: Maya 3");
    EXPECT_EQ(f.TextOf("MenuLoad.txtSlotLatest"), "<1776>");
    EXPECT_TRUE(f.Enabled("MenuLoad.btnSlot0"));
    EXPECT_FALSE(f.Enabled("MenuLoad.btnSlot1"));
    EXPECT_TRUE(f.Enabled("MenuLoad.btnSlotAutosave"));
    EXPECT_FALSE(f.Enabled("MenuLoad.btnSlotLatest"));
}

// With no game running there is nothing to lose, so a tap loads without a question. Both outcomes
// of the load are run: success moves on to the loading screen, failure keeps the load menu open.
TEST(GuiFrontEnd, LoadInTheFrontEndLoadsAtOnceAndStaysWhenTheSaveFails)
{
    for (const bool ok : {true, false}) {
        CFrontEndFixture f;
        s_side.saves_on_disk = {{"0", "Roman 1"}};
        s_side.preloadResult = ok;
        f.gui->SwitchMenu(GUI_MenuLoad::GetInstance());
        // The save went away since the menu was shown.
        if (!ok)
            s_side.saves_on_disk.clear();
        f.Tap(240, 60);  // slot 0
        // Comparing the whole list also shows that a failed load is tried once and not repeated.
        ASSERT_EQ(s_side.preloads, std::vector<std::string>{"0"});
        // The two menus are different classes, and the conditional needs both sides as one type,
        // hence the casts to the common base.
        EXPECT_EQ(f.gui->GetCurrentMenu(), ok ? static_cast<GUI_Base*>(GUI_Loading::GetInstance())
                                              : static_cast<GUI_Base*>(GUI_MenuLoad::GetInstance()));
        // The loading screen replaces the load menu instead of lying on top of it, so the stack
        // holds one entry either way.
        EXPECT_EQ(f.gui->GetMovie()->GetStack().size(), 1u);
        // The slot read "Roman 1" when the menu opened. After the failure the menu must have read
        // the saves again, as the slot now shows the empty text.
        if (!ok)
            EXPECT_EQ(f.TextOf("MenuLoad.txtSlot0"), "<1758>");
    }
}

// A load would end the running game, so the tap may only store the name and ask. No preload may
// happen before the question is answered.
TEST(GuiFrontEnd, LoadInGameAsksFirstAndTakesOnlySaveNames)
{
    CFrontEndFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    s_side.saves_on_disk = {{"0", "Roman 1"}};
    f.gui->SwitchMenu(GUI_MenuLoad::GetInstance());
    f.Tap(240, 60);
    EXPECT_TRUE(s_side.preloads.empty());
    // The question (event 605) pushed the dialog with the load action.
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuConfirm::GetInstance());
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetAction(), 5);
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetQuestion(), "<1784>");
    // The chosen slot's name waits here while the dialog is open.
    EXPECT_EQ(g_cSaveGameContext.m_strName, "0");
    f.gui->PopMenu();
    // Each of these must be refused: "5" is one past the last numbered slot, "autosave2" merely
    // begins with a valid name, and two are paths.
    for (const char* name : {"../0", "5", "/tmp/x", "autosave2", ""}) {
        // Cleared first so that a name let through would show. For the empty name this can't tell,
        // and the check that no dialog opened decides.
        g_cSaveGameContext.m_strName = "";
        GUI_MenuLoad::GetInstance()->OnFSCommand("Load", name);
        EXPECT_EQ(g_cSaveGameContext.m_strName, "") << name;
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuLoad::GetInstance()) << name;
    }
    EXPECT_TRUE(s_side.preloads.empty());
}

// ---- Options ----

TEST(GuiFrontEnd, OrientationTurnsHalfWayAndIsSavedEachTime)
{
    CFrontEndFixture f;
    f.gui->SwitchMenu(GUI_MenuOptions::GetInstance());
    // Each tap turns the screen by half a turn, from 1 to 3 and back to 1, and each one both saves
    // the setting and asks the platform to turn.
    f.Tap(187, 68);
    EXPECT_EQ(CGameSettings::m_iScreenOrientation, 3);
    f.Tap(187, 68);
    EXPECT_EQ(CGameSettings::m_iScreenOrientation, 1);
    EXPECT_EQ(s_side.saves, 2);
    EXPECT_EQ(s_side.orientationChanges, 2);
    f.Tap(292, 68);  // reset asks first
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuConfirm::GetInstance());
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetAction(), 2);
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetQuestion(), "<1779>");
}

// Autosave is one signed number whose sign is the switch and whose size is the period. The page
// must show no period ticked while it is off, yet bring back the remembered one when it is
// switched on.
TEST(GuiFrontEnd, AutosaveOffShowsNoPeriodAndToggleTakesItsPeriodBack)
{
    CFrontEndFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    f.gui->SwitchMenu(GUI_MenuOptionsAutosave::GetInstance());
    EXPECT_EQ(f.TextOf("MenuOptionsAutosave.txtAutosaveOnOff"), "<1775>");
    for (const char* c : {"MenuOptionsAutosave.Checkbox0", "MenuOptionsAutosave.Checkbox1",
                          "MenuOptionsAutosave.Checkbox2"})
        EXPECT_EQ(f.Frame(c), 0) << c;
    // While autosave is off the period buttons take no taps; the toggle has to come first.
    EXPECT_FALSE(f.Enabled("MenuOptionsAutosave.btnEvery1"));
    f.Tap(240, 98);  // toggle
    EXPECT_EQ(CGameSettings::m_iAutosave, 10);
    EXPECT_EQ(f.TextOf("MenuOptionsAutosave.txtAutosaveOnOff"), "<1774>");
    // Checkbox1 belongs to the 10 minutes remembered in -10. Exactly the box of the current period
    // stands on frame 1.
    EXPECT_EQ(f.Frame("MenuOptionsAutosave.Checkbox1"), 1);
    EXPECT_EQ(f.Frame("MenuOptionsAutosave.Checkbox0"), 0);
    EXPECT_TRUE(f.Enabled("MenuOptionsAutosave.btnEvery2"));
    f.Tap(330, 158);  // every 30 minutes
    EXPECT_EQ(CGameSettings::m_iAutosave, 30);
    EXPECT_EQ(f.Frame("MenuOptionsAutosave.Checkbox2"), 1);
    // Only the three periods.
    for (const char* bad : {"3", "-1", "x", "1x", ""})
        GUI_MenuOptionsAutosave::GetInstance()->OnFSCommand("set", bad);
    EXPECT_EQ(CGameSettings::m_iAutosave, 30);
    // One save and one timer reset for the toggle and one of each for the 30 minutes. The refused
    // commands add none.
    EXPECT_EQ(s_side.saves, 2);
    EXPECT_EQ(s_side.autosaveResets, 2);
}

TEST(GuiFrontEnd, VolumeKnobsMapPixelsToVolumes)
{
    CFrontEndFixture f;
    f.gui->SwitchMenu(GUI_MenuOptionsSound::GetInstance());
    // 50 puts the knob at 85 px, 70 at 119.
    EXPECT_EQ(f.X("MenuOptionsSound.musicvolume.btnSlider"), 85 * 20);
    EXPECT_EQ(f.X("MenuOptionsSound.sfxvolume.btnSlider"), 119 * 20);
    // A knob pressed where the finger left it gives its volume.
    struct {
        // The way back is pixels * 100 / 170 with the fraction dropped, so 17 gives 10 and a
        // single pixel still gives 0.
        int pixels, volume;
    } const cases[] = {{85, 50}, {170, 100}, {0, 0}, {17, 10}, {1, 0}};
    swfrt::character* knob = f.Clip("MenuOptionsSound.musicvolume.btnSlider");
    for (const auto& c : cases) {
        // The matrix is a copy, so the moved offset has to be written back with set_matrix.
        swfrt::matrix m = knob->get_matrix();
        m.m_[0][2] = static_cast<float>(c.pixels * 20);
        knob->set_matrix(m);
        // The tap moves along with the knob so that it still lands on it: for 85 pixels it is at x
        // = 140 + 85 + 10 = 235.
        f.Tap(140 + c.pixels + 10, 108);
        EXPECT_EQ(CGameSettings::m_iMusicVolume, c.volume) << c.pixels;
    }
}

// Drives the sound page with hand-made events and a manual clock. A drag asks for a sample, Update
// decides when it is played, and letting go plays one more without waiting out the second.
TEST(GuiFrontEnd, MusicPreviewsAtMostOnceASecondInGameOnlyAndTheEffectsComeBack)
{
    for (const bool inGame : {true, false}) {
        CFrontEndFixture f;
        CRecordingVolumes sounds;
        g_pSoundManager = &sounds;
        // Set up before the page is shown, so every time the page takes comes from this clock.
        platform::CManualClock clock(1000);
        CGuiManagerFixture::s_bGameRunning = inGame;
        f.gui->SwitchMenu(GUI_MenuOptionsSound::GetInstance());
        GUI_MenuOptionsSound* page = GUI_MenuOptionsSound::GetInstance();
        VazeziRU::Event press;
        press.character = f.Clip("MenuOptionsSound.musicvolume.btnSlider");
        press.name = "btnSlider";
        press.kind = VazeziRU::DRAG;
        int previews = 0;
        std::vector<uint32_t> previewTimes;
        // The finger moves the knob every 100 ms for 2.5 s, then lets go.
        for (uint32_t t = 0; t <= 3000; t += 50) {
            clock.Set(1000 + t);
            // The drag events come at every second step. The sample at 1050 falls on a step
            // without one, so the page must remember the drag until Update finds the second has
            // passed.
            if (t <= 2500 && t % 100 == 0)
                page->OnEvent(press);
            if (t == 2550) {
                VazeziRU::Event release;
                release.kind = VazeziRU::RELEASE;
                page->OnEvent(release);
            }
            // Comparing the count before and after ties a sample to this one Update call and so to
            // its time t.
            const int before = sounds.Count("fx ");
            page->Update(50);
            if (sounds.Count("fx ") > before) {
                ++previews;
                previewTimes.push_back(t);
            }
        }
        // Outside a game no sample is played, not even on letting go.
        if (!inGame) {
            EXPECT_EQ(previews, 0);
            continue;
        }
        // At 1050 and 2100 while moving, once more on letting go.
        EXPECT_EQ(previewTimes, (std::vector<uint32_t>{1050, 2100, 2550}));
        // The last gap is left out because the sample on release ignores the limit: 2550 - 2100 is
        // only 450. The gap that is checked is 2100 - 1050 = 1050.
        for (size_t i = 1; i + 1 < previewTimes.size(); ++i)
            EXPECT_GT(previewTimes[i] - previewTimes[i - 1], 1000u);
        // Popping hides the page, and hiding saves the volumes.
        f.gui->PopMenu();
        EXPECT_GE(s_side.saves, 1);
    }
}

// A music sample is an effect played at the music volume, so the effects volume is lent out for it
// and must be given back afterwards. The test steps the clock across both ends of the time in
// which that happens.
TEST(GuiFrontEnd, EffectsReturnToTheirVolumeHalfASecondAfterAMusicSample)
{
    CFrontEndFixture f;
    CRecordingVolumes sounds;
    g_pSoundManager = &sounds;
    platform::CManualClock clock(5000);
    CGuiManagerFixture::s_bGameRunning = true;
    f.gui->SwitchMenu(GUI_MenuOptionsSound::GetInstance());
    GUI_MenuOptionsSound* page = GUI_MenuOptionsSound::GetInstance();
    VazeziRU::Event drag;
    drag.character = f.Clip("MenuOptionsSound.musicvolume.btnSlider");
    drag.name = "btnSlider";
    drag.kind = VazeziRU::DRAG;
    page->OnEvent(drag);
    VazeziRU::Event release;
    release.kind = VazeziRU::RELEASE;
    page->OnEvent(release);
    // No time has to pass: the release alone makes this Update play the sample. It first sets the
    // effects to the music volume of 50, then leaves the preview mode at none.
    page->Update(0);  // the sample on letting go, at 5000
    EXPECT_EQ(sounds.Count("sfx 50"), 1);
    EXPECT_EQ(page->GetPreviewMode(), GUI_MenuOptionsSound::kNone);
    // The volume is given back by an Update more than 500 ms and less than 1000 ms after the
    // sample at 5000. So 5500 is still too early, 5501 and 5999 both do it, and 6000 no longer
    // does.
    struct {
        uint32_t at;
        bool restores;
    } const cases[] = {{5300, false}, {5500, false}, {5501, true}, {5999, true}, {6000, false}};
    for (const auto& c : cases) {
        clock.Set(c.at);
        // Emptied for each step so that the count speaks for this Update alone.
        sounds.calls.clear();
        page->Update(16);
        EXPECT_EQ(sounds.Count("sfx 70"), c.restores ? 1 : 0) << c.at;
    }
    sounds.calls.clear();
    f.gui->PopMenu();  // hide: both volumes again, saved
    EXPECT_EQ(sounds.Count("music 50"), 1);
    EXPECT_EQ(sounds.Count("sfx 70"), 1);
    // The drag, the release and the sample saved nothing; the one save comes from hiding the page.
    EXPECT_EQ(s_side.saves, 1);
}

TEST(GuiFrontEnd, LanguagePageAsksOnlyForAnotherLanguageWithItsNameFilledIn)
{
    CFrontEndFixture f;
    s_side.language = 0;
    f.gui->SwitchMenu(GUI_MenuSelectLanguage::GetInstance());
    // Language buttons stand 72 pixels apart starting at x = 30, and 32 more lands inside one. The
    // third, "de", is thus tapped at 30 + 144 + 32 = 206.
    f.Tap(30 + 32, 140);  // "en", the language already set
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuSelectLanguage::GetInstance());
    f.Tap(30 + 2 * 72 + 32, 140);  // "de"
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetAction(), 1);
    // Choosing only asks. The language and its string engine change when the dialog is answered
    // with yes.
    EXPECT_EQ(s_side.language, 0);
    // The question's first "%s" takes the name; the rest stands as it is.
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetQuestion(), "Switch to Deutsch? %n %x %s");
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuConfirm::GetInstance());
    GUI_MenuConfirm::GetInstance()->OnFSCommand("yes", "");
    EXPECT_EQ(s_side.language, 2);
    EXPECT_EQ(s_side.engines, 1);
}

// The first start: the front-end state asks for the language (no menu
// music yet); a tap on a language button (x, at y 140) takes it at once;
// a code the movie has no button for is sent as the command.
TEST(GuiFrontEnd, FirstRunTakesTheLanguageAtOnceThenTheSplash)
{
    // The x values follow the button spacing of the language page: "fr" is the second button at 62
    // + 72 = 134 and "jp" the sixth at 62 + 360 = 422. An x of -1 sends the code as a command
    // instead. An unknown code keeps language 0. As with "en", nothing changes then, so no string
    // engine is replaced; only "jp" also clears the glyph caches.
    struct {
        const char* code;
        int x;
        int language;
        int engines;
        int glyphClears;
    } const cases[] = {{"jp", 422, 5, 1, 1}, {"fr", 134, 1, 1, 0}, {"xx", -1, 0, 0, 0}, {"en", 62, 0, 0, 0}};
    for (const auto& c : cases) {
        CFrontEndFixture f;
        CRecordingVolumes sounds;
        g_pSoundManager = &sounds;
        // The front-end state reaches the menus through this global, so it must be set before the
        // state is built.
        g_pGUIManager = f.gui.get();
        CGameSettings::m_iFirstRun = 1;
        CGameSettings::m_bNeedDisplayLangScreen = true;
        {
            // Building the state is what opens the language page. The inner scope destroys it
            // again before the global GUI pointer is cleared.
            CStateMainMenu start(nullptr);
            EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuSelectLanguageFirstRun::GetInstance()) << c.code;
            EXPECT_EQ(sounds.Count("play"), 0) << c.code;
            // Nothing is written until a language is taken, so a start that ends on this page
            // would ask again.
            EXPECT_EQ(s_side.saves, 0) << c.code;
            f.gui->update(16);
            if (c.x >= 0)
                f.Tap(c.x, 140);
            else
                GUI_MenuSelectLanguageFirstRun::GetInstance()->OnFSCommand("language", c.code);
        }
        g_pGUIManager = nullptr;
        EXPECT_EQ(CGameSettings::m_iLanguage, c.language) << c.code;
        EXPECT_EQ(CGameSettings::m_iFirstRun, 0);
        EXPECT_FALSE(CGameSettings::m_bNeedDisplayLangScreen);
        // The first-run marks are cleared and saved for every code, the unknown one too, and with
        // a single save.
        EXPECT_EQ(s_side.saves, 1) << c.code;
        EXPECT_EQ(s_side.engines, c.engines) << c.code;
        EXPECT_EQ(s_side.glyphClears, c.glyphClears) << c.code;
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Splash::GetInstance()) << c.code;
        // The menu music, held back while the question was open, starts exactly once after the
        // choice.
        EXPECT_EQ(sounds.Count("play 4 4 null"), 1) << c.code;
        EXPECT_EQ(CGameState::s_iRace, 4);
    }
}

TEST(GuiFrontEnd, TextTemplatesFillPlacesAndKeepEverythingElse)
{
    // Both names are passed in every case and the count says how many may be used. With a count of
    // 1 the second "%s" must stay although "B" is there.
    const char* two[] = {"A", "B"};
    // The limit includes room for the end of the string: 4 bytes leave "abc". It cuts on whole
    // characters too, as the two-byte letters show: three usable bytes hold one letter, and the
    // second is dropped rather than split.
    struct {
        const char* text;
        int args;
        size_t limit;
        const char* expect;
    } const cases[] = {
        {"x %s y", 1, 256, "x A y"},
        {"%s%s%s", 2, 256, "AB%s"},
        {"%n%x%d%%", 2, 256, "%n%x%d%%"},
        {"%s-%s", 1, 256, "A-%s"},
        {"abcdef", 0, 4, "abc"},
        {"%s long", 1, 2, "A"},
        {"\xC3\xA9\xC3\xA9", 0, 4, "\xC3\xA9"},
        {"", 2, 256, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillTextTemplate(c.text, two, c.args, c.limit), c.expect) << c.text;
    // A missing text gives an empty result, and so does a missing argument list, even though the
    // count says there is one.
    EXPECT_EQ(FillTextTemplate(nullptr, two, 2, 256), "");
    EXPECT_EQ(FillTextTemplate("%s", nullptr, 1, 256), "");
}

// ---- End ----

struct CEndFixture : CFrontEndFixture {
    // Three players: 1 (the local one, team 1) and 3 on team 1, 2 on team 2.
    CEndFixture(int winningTeam, int campaign, int stage, bool interrupted = false)
    {
        CPlayerManager::m_iNumberOfPlayer = 3;
        CPlayerManager::m_iLocalPlayer = 1;
        // Players count from 1 while the rows on the page count from 0, so player 3 has race 2 and
        // stands in row 2.
        for (int p = 1; p <= 3; ++p)
            CPlayerManager::m_cPlayerInfos[p].m_iRace = p - 1;
        CAlliances::m_sData[CAlliances::Team(1)] = 1;
        CAlliances::m_sData[CAlliances::Team(2)] = 2;
        CAlliances::m_sData[CAlliances::Team(3)] = 1;
        type.m_iCampaignRace = campaign;
        type.m_iMission = stage;
        // The game globals are set just long enough for Update to read them, and are null again
        // when the constructor ends. The page shown later has to live on what g_cEndStatistic took
        // over.
        g_pGameType = &type;
        data.m_bGameOver = 1;
        data.m_iWinningTeam = winningTeam;
        g_pGameData = &data;
        game.m_bInterrupted = interrupted ? 1 : 0;
        g_pGame = &game;
        CStatistic source;
        g_cEndStatistic.Update(source);
        g_pGame = nullptr;
        g_pGameData = nullptr;
        g_pGameType = nullptr;
    }
    CGameType type;
    // Built from type, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    CGameData data{type};
    CFakeGame game;
};

TEST(GuiFrontEnd, MissionEndShowsTheWonFrameAndEndmissionLeavesForTheStatistics)
{
    // A won mission shows the frame set by SetMissionEndResult, here 2. A lost one shows frame 0
    // whatever result was set.
    for (const bool won : {true, false}) {
        CFrontEndFixture f;
        CGuiManagerFixture::s_bGameRunning = true;
        f.gui->PushMenu(GUI_Hud::GetInstance());
        f.gui->SetMissionEndResult(2);
        CEvn_Event end(kMissionEnd, won ? 1 : 0, 0);
        f.gui->OnEvent(end);
        // The HUD has to be there to take the event, and is then cleared away so that the end menu
        // stands alone on the stack.
        f.gui->PopAll();
        f.gui->PushMenu(GUI_MenuMissionEnd::GetInstance());
        EXPECT_EQ(f.Frame("MissionEnd"), won ? 2 : 0);
        EXPECT_EQ(s_side.pauses, 1);
        f.Tap(240, 278);
        EXPECT_TRUE(f.gui->GetMovie()->GetStack().empty());
        EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    }
}

// The game state clears the stack and pushes the end menu anew in each frame, so the menu is
// removed between press and release. The tap must count all the same, or the player could not
// leave the screen.
TEST(GuiFrontEnd, MissionEndTakesATapWhileTheGameStatePushesItEveryFrame)
{
    CFrontEndFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    // One turn of the game state as it treats the menu: clear, push, update.
    const auto frame = [&] {
        f.gui->PopAll();
        f.gui->PushMenu(GUI_MenuMissionEnd::GetInstance());
        f.gui->update(16);
    };
    frame();
    frame();
    f.Touch(kTouchBegan, 240, 278);
    // The menu is taken away and pushed back while the finger is down.
    frame();
    f.Touch(kTouchEnded, 240, 278);
    f.gui->update(16);
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
}

TEST(GuiFrontEnd, StatisticsTitlesButtonsAndRows)
{
    // Title 24 is for a win of the local player's team 1, 11 for a loss and 10 for a game cut
    // short, which wins over the winning team. Button 363 appears in one case only, campaign 1
    // stage 4 when won; the same stage lost or cut short shows 536, as do the other wins.
    struct {
        int winningTeam, campaign, stage;
        bool interrupted;
        int title, button;
    } const cases[] = {
        {1, 1, 5, false, 24, 536}, {1, 1, 4, false, 24, 363}, {2, 1, 4, false, 11, 536},
        {1, 4, 11, false, 24, 536}, {1, 2, 2, false, 24, 536}, {1, 1, 4, true, 10, 536},
    };
    for (const auto& c : cases) {
        CEndFixture f(c.winningTeam, c.campaign, c.stage, c.interrupted);
        // The page shows these as a share of 256: 384 * 100 / 256 = 150 and 128 * 100 / 256 = 50.
        // Player 2 is row 1, hence StatisticsString1 below.
        g_cEndStatistic.m_aPlayer[2].m_aValue[StatIdx::kMaxOffence] = 384;
        g_cEndStatistic.m_aPlayer[2].m_aValue[StatIdx::kMaxDefence] = 128;
        f.gui->SwitchMenu(GUI_MenuStatistic::GetInstance());
        const std::string title = "<" + std::to_string(c.title) + ">";
        const std::string button = "<" + std::to_string(c.button) + ">";
        EXPECT_EQ(f.TextOf("MenuStatistics.txtYouWin"), title) << c.stage;
        EXPECT_EQ(f.TextOf("MenuStatistics.txtNextOk"), button) << c.stage;
        EXPECT_EQ(f.TextOf("MenuStatistics.StatisticsString1.amount2"), "150%");
        EXPECT_EQ(f.TextOf("MenuStatistics.StatisticsString1.amount3"), "50%");
        EXPECT_EQ(f.TextOf("MenuStatistics.txtSwitch"), "<8>");
        EXPECT_EQ(f.TextOf("MenuStatistics.StringsCaptions.txtStatistics0"), "<18>");
        // The movie has eight rows. The three players fill the first three, and the rest must be
        // hidden with their icons.
        for (int i = 0; i < 8; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(f.Visible(("MenuStatistics.StatisticsString" + n).c_str()), i < 3) << i;
            EXPECT_EQ(f.Visible(("MenuStatistics.player" + n + "_icon").c_str()), i < 3) << i;
        }
        EXPECT_EQ(f.Frame("MenuStatistics.player2_race"), 2);
        // Players 1 and 3 share the winning team unless the game was cut short.
        const bool teamOneWon = c.winningTeam == 1 && !c.interrupted;
        // Frame 0 of the icon marks a winner, frame 1 everyone else.
        EXPECT_EQ(f.Frame("MenuStatistics.player0_icon"), teamOneWon ? 0 : 1);
        // Player 2 is alone on team 2 and wins exactly when team 1 does not, except in a game cut
        // short, where nobody gets the winner's icon.
        EXPECT_EQ(f.Frame("MenuStatistics.player1_icon"), !teamOneWon && !c.interrupted ? 0 : 1);
        f.Tap(90, 299);  // the other view
        EXPECT_EQ(GUI_MenuStatistic::GetInstance()->GetDisplayMode(), 1);
        EXPECT_EQ(f.TextOf("MenuStatistics.txtSwitch"), "<19>");
        EXPECT_EQ(f.TextOf("MenuStatistics.StringsCaptions.txtStatistics0"), "<7>");
        EXPECT_EQ(f.Frame("MenuStatistics.icons"), 1);
    }
}

TEST(GuiFrontEnd, NextAfterTheDarkCampaignShowsTheOutroOnce)
{
    // The local team wins campaign 4 at stage 11.
    CEndFixture f(1, 4, 11);
    f.gui->SwitchMenu(GUI_MenuStatistic::GetInstance());
    // Set by hand, as the mission end state that would raise it does not run here.
    CMissionEnd::s_bDarkCampaignCompleted = true;
    f.Tap(390, 299);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuHistory::GetInstance());
    EXPECT_EQ(GUI_MenuHistory::GetInstance()->GetType(), GUI_MenuHistory::kOutro);
    // The mark is saved at once, so the outro counts as shown from the moment it opens.
    EXPECT_EQ(CGameSettings::m_iDarkOutroShowed, 1);
    EXPECT_EQ(s_side.saves, 1);
    EXPECT_FALSE(CMissionEnd::s_bDarkCampaignCompleted);
    // The switch of game state waits while the outro is open.
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 0);
    // A later completion switches at once.
    f.gui->SwitchMenu(GUI_MenuStatistic::GetInstance());
    CMissionEnd::s_bDarkCampaignCompleted = true;
    f.Tap(390, 299);
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    // The completion flag is used up on this path too, though no outro is shown and nothing new is
    // saved.
    EXPECT_FALSE(CMissionEnd::s_bDarkCampaignCompleted);
    EXPECT_EQ(s_side.saves, 1);
}

// ---- Media browser ----

struct CMediaFixture : CFrontEndFixture {
    explicit CMediaFixture(const std::string& manifest = std::string()) : CFrontEndFixture(manifest)
    {
        CGuiManagerFixture::s_bGameRunning = true;
        // Must come before the menu is pushed: without a sound manager the browser doesn't show.
        // The members are initialised before this body runs, so the library is ready.
        g_pSoundManager = &library;
        // The HUD lies underneath so that closing the browser has a menu to return to.
        gui->PushMenu(GUI_Hud::GetInstance());
        gui->PushMenu(GUI_MenuMediaLibrary::GetInstance());
    }
    // A press on a slot, moves of dy pixels each, a release.
    void Drag(int slot, int moves, int dy, bool outside = false)
    {
        const int x = 300;
        // The middle of a slot: rows are 56 pixels high, the list begins at 45 and 27 is half a
        // row. Slot 2 is thus touched at y = 184.
        int y = slot * 56 + 45 + 27;
        Touch(kTouchBegan, x, y);
        gui->update(16);
        s_side.displacement = dy;
        for (int i = 0; i < moves; ++i) {
            y += dy;
            // Step and total are set before the touch is sent, so the menu reads values that fit
            // the move it is handling.
            s_side.travel += dy;
            Touch(kTouchMoved, x, y);
            gui->update(16);
        }
        s_side.displacement = 0;
        // The release point can be put far away from the slot, which must keep it from counting as
        // a tap.
        Touch(kTouchEnded, outside ? 600 : x, outside ? 600 : y);
        gui->update(16);
        // Reset only after the update that handles the release, since the total travel is what
        // tells a drag from a tap there.
        s_side.travel = 0;
    }
    GUI_MenuMediaLibrary* menu = GUI_MenuMediaLibrary::GetInstance();
    CSoundManager library;
};

TEST(GuiFrontEnd, MediaBrowserNeverShowsWithoutASoundManager)
{
    CFrontEndFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    f.gui->PushMenu(GUI_MenuMediaLibrary::GetInstance());
    EXPECT_FALSE(f.Visible("MenuMediaLibrary"));
    // A browser that doesn't show must not leave the game paused.
    EXPECT_EQ(s_side.pauses, 0);
}

TEST(GuiFrontEnd, MediaBrowserListsSongsAndCollections)
{
    CMediaFixture f;
    EXPECT_TRUE(f.Visible("MenuMediaLibrary"));
    EXPECT_EQ(s_side.pauses, 1);
    EXPECT_EQ(f.menu->GetLevel(), GUI_MenuMediaLibrary::kAllSongs);
    EXPECT_EQ(f.menu->GetItemCount(), 70);
    EXPECT_TRUE(f.menu->IsScrollable());
    EXPECT_EQ(f.Frame("MenuMediaLibrary.ArrowDown"), 1);
    EXPECT_EQ(f.Frame("MenuMediaLibrary.ArrowUp"), 0);
    EXPECT_EQ(f.Frame("MenuMediaLibrary.btnAllMusic.img"), 1);
    EXPECT_EQ(f.TextOf("MenuMediaLibrary.txtCaption"), "<1949>");
    f.Tap(90, 160);  // Albums
    EXPECT_EQ(f.menu->GetLevel(), GUI_MenuMediaLibrary::kCollections);
    // Three collections fit on the page, so scrolling and the down arrow are off, and the slots
    // after the third are hidden.
    EXPECT_EQ(f.menu->GetItemCount(), 3);
    EXPECT_FALSE(f.menu->IsScrollable());
    EXPECT_EQ(f.Frame("MenuMediaLibrary.ArrowDown"), 0);
    EXPECT_EQ(f.TextOf("MenuMediaLibrary.txtCaption"), "<1948>");
    EXPECT_TRUE(f.Visible("MenuMediaLibrary.btnSlot2"));
    EXPECT_FALSE(f.Visible("MenuMediaLibrary.btnSlot3"));
    // A drag without moves is a tap, here on the second collection. It opens that collection's
    // songs, starting at the top, in the same menu.
    f.Drag(1, 0, 0);
    f.gui->update(16);
    EXPECT_EQ(f.menu->GetLevel(), GUI_MenuMediaLibrary::kCollectionSongs);
    EXPECT_EQ(f.menu->GetItemCount(), 70);
    EXPECT_EQ(f.menu->GetTop(), 0);
    EXPECT_EQ(f.Frame("MenuMediaLibrary.ArrowDown"), 1);
    EXPECT_EQ(f.gui->GetCurrentMenu(), f.menu);
}

TEST(GuiFrontEnd, MediaBrowserTellsDragsFromTapsAndStopsAtItsEnds)
{
    CMediaFixture f;
    // Over 3 pixels is a drag; a release outside is no tap.
    f.Drag(2, 2, 2);
    f.Drag(2, 0, 0, true);
    EXPECT_EQ(f.gui->GetCurrentMenu(), f.menu);
    // Pulled down at the start: top 0, y 900, no speed left.
    f.Drag(2, 3, 30);
    // Nearly a second of frames, for the list to come back to its start and rest.
    for (int i = 0; i < 60; ++i)
        f.gui->update(16);
    EXPECT_EQ(f.menu->GetTop(), 0);
    // List positions are in twentieths of a pixel: 900 is 45 * 20, the top edge of the list.
    EXPECT_EQ(f.menu->GetListY(), 900);
    EXPECT_EQ(f.menu->GetVelocity(), 0);
    // Pushed up hard: it ends at top 64 and y -220.
    for (int k = 0; k < 30; ++k) {
        // Each stroke pushes the list up by 4 * 20 = 80 pixels.
        f.Drag(4, 4, -20);
        // The fling runs on until the next press.
        for (int i = 0; i < 40; ++i) {
            f.gui->update(16);
            // Checked in every frame of the fling, so going past either end for a single frame
            // fails even if the list comes back later.
            EXPECT_LE(f.menu->GetListY(), 900) << k;
            EXPECT_GE(f.menu->GetListY(), -220) << k;
        }
    }
    for (int i = 0; i < 200; ++i)
        f.gui->update(16);
    EXPECT_EQ(f.menu->GetTop(), 64);
    // One whole row beyond the starting position: 900 - 56 * 20 = -220.
    EXPECT_EQ(f.menu->GetListY(), -220);
    EXPECT_EQ(f.menu->GetVelocity(), 0);
    EXPECT_EQ(f.Frame("MenuMediaLibrary.ArrowDown"), 0);
    EXPECT_EQ(f.Frame("MenuMediaLibrary.ArrowUp"), 1);
    // None of the strokes was taken for a tap, as a tapped song would have closed the browser.
    EXPECT_EQ(f.gui->GetCurrentMenu(), f.menu);
}

TEST(GuiFrontEnd, MediaBrowserSongTapPlaysAndResumesTheGame)
{
    CMediaFixture f;
    EXPECT_EQ(GUI_Hud::GetInstance()->GetCurrentTrack(), "");
    // A tap on the first song plays it, closes the browser and takes back the pause that opening
    // it had made.
    f.Drag(0, 0, 0);
    f.gui->update(16);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Hud::GetInstance());
    EXPECT_EQ(s_side.pauses, 0);
    // The HUD's music player took the playing song's title.
    EXPECT_EQ(GUI_Hud::GetInstance()->GetCurrentTrack(), CSoundManager::IPod_GetCurrentTrackName());
}

// With rows that take touches in the moving column, the row under a
// finger held on a slot gets the focus look; a finger moved down a row
// moves it along.
TEST(GuiFrontEnd, MediaBrowserFocusesTheRowUnderTheFinger)
{
    // Adds seven rows to the movie's own manifest, 56 pixels apart like the slots, inside the clip
    // that moves with the list.
    CMediaFixture f(std::string(GuiSwf::GameManifest()) +
                    "clip MenuMediaLibrary.List.btnRow{0..6} rect=0,{n*56},294,54 color=303030 cmd=Row\n");
    ZoreDA* movie = f.gui->GetMovie();
    f.Touch(kTouchBegan, 300, 2 * 56 + 45 + 27);
    f.gui->update(16);
    f.gui->update(16);
    EXPECT_EQ(movie->GetFocus(0), f.Clip("MenuMediaLibrary.List.btnRow2"));
    // The finger goes down by exactly one row without being lifted, so the focus must pass from
    // row 2 to row 3.
    f.Touch(kTouchMoved, 300, 3 * 56 + 45 + 27);
    f.gui->update(16);
    f.gui->update(16);
    EXPECT_EQ(movie->GetFocus(0), f.Clip("MenuMediaLibrary.List.btnRow3"));
    f.Touch(kTouchEnded, 300, 3 * 56 + 45 + 27);
    f.gui->update(16);
}

// ---- Drawn ----

// The colour drawn at a clip's first pixels; the landscape movie lies
// turned on the portrait surface.
void ExpectFrameDrawn(platform::CHeadlessGL& gl, CFrontEndFixture& f, const char* path, int frame)
{
    swfrt::character* ch = f.Clip(path);
    // The assertion leaves this helper alone; the calling test carries on with its next check.
    ASSERT_NE(ch, nullptr) << path;
    f.gui->draw();
    // The drawing must be finished before pixels are read back.
    glFinish();
    const swfrt::matrix& m = ch->get_world_matrix();
    // The movie's y runs against the surface's x, and its x along the surface's y. A clip at movie
    // pixel (100, 50) is read at (319 - 53, 103) = (266, 103); the 3 pixels keep the sample off
    // the clip's edge.
    const platform::SRgba c =
        gl.ScreenPixel(319 - (static_cast<int>(m.m_[1][2] / 20) + 3), static_cast<int>(m.m_[0][2] / 20) + 3);
    const uint32_t rgb = GuiSwf::FrameColour(frame);
    // Each frame of a clip has its own colour in the written movie, so the colour tells which
    // frame was drawn. Two steps per channel are allowed for.
    EXPECT_NEAR(c.r, (rgb >> 16) & 0xFF, 2) << path;
    EXPECT_NEAR(c.g, (rgb >> 8) & 0xFF, 2) << path;
    EXPECT_NEAR(c.b, rgb & 0xFF, 2) << path;
}

TEST(GuiFrontEnd, TheEndAndOptionsPagesDrawTheirFrames)
{
    // Created before the fixture, so the context exists while the movie is loaded and drawn and is
    // destroyed after it. Where no context can be made the test is skipped, not failed.
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    CFrontEndFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    f.gui->SetMissionEndResult(3);
    CEvn_Event end(kMissionEnd, 1, 0);
    f.gui->OnEvent(end);
    f.gui->PushMenu(GUI_MenuMissionEnd::GetInstance());
    f.gui->update(16);
    ExpectFrameDrawn(gl, f, "MissionEnd", 3);
    f.gui->PopAll();
    CGuiManagerFixture::s_bGameRunning = false;
    f.gui->SwitchMenu(GUI_MenuOptionsAutosave::GetInstance());
    // The remembered -10 becomes 10, which ticks Checkbox1 and leaves Checkbox0 on its first
    // frame, so both looks of the box are drawn and compared.
    f.Tap(240, 98);  // toggle: 10 minutes
    ExpectFrameDrawn(gl, f, "MenuOptionsAutosave.Checkbox1", 1);
    ExpectFrameDrawn(gl, f, "MenuOptionsAutosave.Checkbox0", 0);
}

} // namespace
