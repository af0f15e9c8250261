/*
 * Puts logging wrappers into the table of mixer calls and builds the sound world the tests run in.
 * Each wrapper notes its arguments and thread in one log shared by the whole file, then passes the
 * call on to the real function saved by the recorder. The fixture's constructor prepares the audio
 * driver, sound bank, configuration and globals, and only StartSound creates the sound system and
 * manager. Its destructor closes sound first and then puts back what the constructor replaced.
 */
#include "SoundTestSupport.h"

#include <cstdlib>
#include <mutex>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "defines/DefineArrays.h"
#include "main/GameStateHandler.h"
#include "main/ISoundManager.h"
#include "main/SoundInterruptFlags.h"
#include "main/States/GameState.h"
#include "platform/DataFolder.h"
#include "sound/AudioThreadRecord.h"
#include "sound/SoundFactories.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"
#include "soundbank/SoundBankWriter.h"

namespace {

// Guards the log, since wrappers may run on a thread other than the one that reads it.
std::mutex g_cLogMutex;
std::vector<SMixerCall> g_vLog;
// The functions the wrappers forward to, filled in by the recorder before it installs any wrapper.
SMixerApi g_sReal;

// Runs on the calling thread and stores that thread's id, which lets a test check where a sample
// was freed.
void Log(const char* name, std::vector<long> args)
{
    std::lock_guard<std::mutex> lock(g_cLogMutex);
    g_vLog.push_back(SMixerCall{name, std::move(args), std::this_thread::get_id()});
}

// Turns an address into a number for the argument list, where it serves only to identify an
// object; null becomes 0.
long P(const void* p)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(p));
}

int OpenAudio(int f, Uint16 format, int c, int chunk)
{
    Log("OpenAudio", {f, format, c, chunk});
    const int r = g_sReal.OpenAudio(f, format, c, chunk);
    // No sound ends by itself while a check runs.
    if (r == 0)
        SDL_PauseAudio(1);
    return r;
}
void CloseAudio()
{
    Log("CloseAudio", {});
    g_sReal.CloseAudio();
}
int AllocateChannels(int n)
{
    Log("AllocateChannels", {n});
    return g_sReal.AllocateChannels(n);
}
Mix_Chunk* LoadWAV(SDL_RWops* rw, int freeSrc)
{
    // Loaded before logging, as the record includes the result. A failed load is therefore counted
    // too, with 0 as its last argument.
    Mix_Chunk* c = g_sReal.LoadWAV_RW(rw, freeSrc);
    Log("LoadWAV_RW", {freeSrc, P(c)});
    return c;
}
void FreeChunk(Mix_Chunk* c)
{
    // Logged first, while the address still belongs to a live chunk.
    Log("FreeChunk", {P(c)});
    g_sReal.FreeChunk(c);
}
int PlayChannel(int ch, Mix_Chunk* c, int loops, int ticks)
{
    // The result is recorded as the last argument: the channel that plays, or -1 when the mixer
    // refused.
    const int r = g_sReal.PlayChannelTimed(ch, c, loops, ticks);
    Log("PlayChannelTimed", {ch, loops, ticks, r});
    return r;
}
int HaltChannel(int ch)
{
    Log("HaltChannel", {ch});
    return g_sReal.HaltChannel(ch);
}
int Volume(int ch, int v)
{
    // A negative value only asks for the current volume, so it isn't recorded as a change.
    if (v >= 0)
        Log("Volume", {ch, v});
    return g_sReal.Volume(ch, v);
}
int SetPanning(int ch, Uint8 l, Uint8 r)
{
    Log("SetPanning", {ch, l, r});
    return g_sReal.SetPanning(ch, l, r);
}
Mix_Music* LoadMUS(SDL_RWops* rw, Mix_MusicType type, int freeSrc)
{
    Mix_Music* m = g_sReal.LoadMUSType_RW(rw, type, freeSrc);
    Log("LoadMUSType_RW", {type, freeSrc, P(m)});
    return m;
}
void FreeMusic(Mix_Music* m)
{
    Log("FreeMusic", {P(m)});
    g_sReal.FreeMusic(m);
}
int PlayMusic(Mix_Music* m, int loops)
{
    const int r = g_sReal.PlayMusic(m, loops);
    Log("PlayMusic", {P(m), loops, r});
    return r;
}
int HaltMusic()
{
    Log("HaltMusic", {});
    return g_sReal.HaltMusic();
}
int VolumeMusic(int v)
{
    // As with the channels, a query is passed on but not recorded.
    if (v >= 0)
        Log("VolumeMusic", {v});
    return g_sReal.VolumeMusic(v);
}
SDL_RWops* FromFile(const char* path, const char* mode)
{
    SDL_RWops* rw = g_sReal.RWFromFile(path, mode);
    Log("RWFromFile", {P(rw)});
    return rw;
}
int RWClose(SDL_RWops* rw)
{
    Log("RWClose", {P(rw)});
    return g_sReal.RWClose(rw);
}

IGfxEngine* g_pSavedGfx = nullptr;
IStateGame* g_pSavedGame = nullptr;

} // namespace

// The table is copied before any entry is replaced. Only one recorder may live at a time: a second
// would save the wrappers as the real functions, and they would then call themselves without end.
CMixerRecorder::CMixerRecorder() : m_sSaved(MixerApi())
{
    g_sReal = m_sSaved;
    // The log belongs to the file and outlives a recorder, so it must be emptied or a test would
    // count the calls of the one before.
    Clear();
    SMixerApi& api = MixerApi();
    api.OpenAudio = &OpenAudio;
    api.CloseAudio = &CloseAudio;
    api.AllocateChannels = &AllocateChannels;
    api.LoadWAV_RW = &LoadWAV;
    api.FreeChunk = &FreeChunk;
    api.PlayChannelTimed = &PlayChannel;
    api.HaltChannel = &HaltChannel;
    api.Volume = &Volume;
    api.SetPanning = &SetPanning;
    api.LoadMUSType_RW = &LoadMUS;
    api.FreeMusic = &FreeMusic;
    api.PlayMusic = &PlayMusic;
    api.HaltMusic = &HaltMusic;
    api.VolumeMusic = &VolumeMusic;
    api.RWFromFile = &FromFile;
    api.RWClose = &RWClose;
}

CMixerRecorder::~CMixerRecorder()
{
    MixerApi() = m_sSaved;
}

// Gives back copies made under the lock, so the caller can go through them while other threads go
// on logging.
std::vector<SMixerCall> CMixerRecorder::Calls(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(g_cLogMutex);
    std::vector<SMixerCall> out;
    for (const SMixerCall& c : g_vLog)
        if (c.name == name)
            out.push_back(c);
    return out;
}

std::vector<long> CMixerRecorder::Last(const std::string& name) const
{
    const std::vector<SMixerCall> calls = Calls(name);
    return calls.empty() ? std::vector<long>() : calls.back().args;
}

void CMixerRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(g_cLogMutex);
    g_vLog.clear();
}

int CTestGfxEngine::GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy)
{
    // Off the map: answers 0 and leaves sx and sy as they were.
    if (x < 0 || y < 0 || x > 1023 || y > 1023)
        return 0;
    sx = x;
    sy = y;
    // For a 480 by 320 screen, 3 means on the screen and 1 on the map but outside it: (479, 160)
    // gives 3 and (721, 160) gives 1.
    return sx > 479 || sy > 319 ? 1 : 3;
}

int CTestGfxEngine::GetClosestMapPoint(int sx, int sy, int& x, int& y)
{
    // Noted before the check, so a request that is refused is on record as well.
    m_vClosestAsked.emplace_back(sx, sy);
    if (m_iCentreX < 0 || m_iCentreY < 0)
        return -1;
    x = m_iCentreX;
    y = m_iCentreY;
    return 1;
}

SoundTest::SoundTest() : m_sSavedFactories(SubsystemFactories())
{
    // The text is copied because setenv below may invalidate the pointer. The flag tells a
    // variable that was unset from one that was empty.
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) {
        m_sSavedDriver = d;
        m_bHadDriver = true;
    }
    // Must come before SDL_InitSubSystem, which picks the driver from this variable.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    std::vector<std::string> names;
    for (const SConfigTypeString& s : asSoundTypeStrings)
        names.push_back(s.m_pszName);
    std::string error;
    if (!soundbank::WriteSoundBank(m_cDir.Path(), names, false, &error))
        ADD_FAILURE() << error;
    platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
    // Drops settings left from earlier, so the store holds just the two files added below.
    CConfigManagerPtr::DeleteConfigManager();
    CConfigManager* config = CConfigManagerPtr::GetInstance();
    config->AddConfigFile(m_cDir.File("Config/SoundTracks.cfg").c_str());
    config->AddConfigFile(m_cDir.File("Config/SoundFX.cfg").c_str());
    InstallSoundSubsystem(SubsystemFactories());
    g_pSavedGfx = g_pGfxEngine;
    g_pSavedGame = g_pGame;
    // These point into the fixture itself, so the destructor has to replace them before the
    // members are gone.
    g_pGfxEngine = &m_cGfx;
    g_pGame = &m_cGame;
    g_pFogging = &m_cFog;
    // Statics and globals outlive a test, so each one starts from the same state whatever ran
    // before it.
    CSoundManager::s_musicPauseCount = 0;
    CSoundManager::ResumeSounds();
    g_iResumeCounter = -1;
    g_bSoundInterrupt = false;
    g_bSoundsWasUnloaded = false;
    g_bIGPResumeMusicFix = false;
    CGameState::s_iRace = -1;
    CGameState::s_iStyle = 0;
    // A fixed seed makes choices drawn from rand the same in every run.
    std::srand(1);
}

SoundTest::~SoundTest()
{
    StopSound();
    // Takes and drops the ends still on record, including any that closing caused, so the next
    // test doesn't receive them.
    AudioThreadRecord::TakeFinishedChannels();
    AudioThreadRecord::TakeMusicEnded();
    g_pFogging = nullptr;
    g_pGfxEngine = g_pSavedGfx;
    g_pGame = g_pSavedGame;
    SubsystemFactories() = m_sSavedFactories;
    CConfigManagerPtr::DeleteConfigManager();
    platform::ClearDataFolder();
    // Balances the init in the constructor; SDL counts these calls for each subsystem.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (m_bHadDriver)
        setenv("SDL_AUDIODRIVER", m_sSavedDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    CSoundManager::s_musicPauseCount = 0;
    CSoundManager::ResumeSounds();
    g_iResumeCounter = -1;
    g_bSoundInterrupt = false;
    g_bSoundsWasUnloaded = false;
    g_bIGPResumeMusicFix = false;
}

void SoundTest::AddConfig(const std::string& name, const std::string& text)
{
    CConfigManagerPtr::GetInstance()->AddConfigFile(m_cDir.Write(name, text).c_str());
}

bool SoundTest::StartSound()
{
    return CGameStateHandler::InitSoundManager();
}

void SoundTest::StopSound()
{
    CGameStateHandler::CloseSoundManager();
}

CSoundSystem* SoundTest::System() const
{
    return TheSoundSystem();
}

CSoundManager* SoundTest::Manager() const
{
    // Null when no manager exists or when the installed one is of another type.
    return dynamic_cast<CSoundManager*>(g_pSoundManager);
}

int SoundTest::SampleOn(int channel) const
{
    // The system keeps a channel for each sample, so the reverse question needs a search through
    // all samples. Without a sound system the answer is -1.
    for (int s = 0; s < CSoundSystem::kSampleCount; ++s)
        if (System() && System()->GetEffectSlot(s) == channel)
            return s;
    return -1;
}

// Joining the thread means the end is fully reported when this returns, so the test's next Update
// or play finds it.
void SoundTest::FinishChannelOnOtherThread(int channel)
{
    // The real mixer ends the channel and calls ChannelFinished on this
    // thread, under SDL's audio lock, as its audio thread does.
    std::thread([channel] { Mix_HaltChannel(channel); }).join();
}

// Halts the title and then calls the manager's callback by hand on the same thread; both are done
// when this returns.
void SoundTest::EndMusicOnOtherThread()
{
    std::thread([] {
        Mix_HaltMusic();
        CSoundManager::musicDone();
    }).join();
}

std::vector<int> ChannelVolumes()
{
    std::vector<int> v;
    // Asks Mix_Volume directly, past the wrappers, and -1 changes nothing. The index is the
    // channel, so the volume for handle h is at h - 1.
    for (int ch = 0; ch < 8; ++ch)
        v.push_back(Mix_Volume(ch, -1));
    return v;
}
