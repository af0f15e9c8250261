/*
 * Turns sound ids into samples with a volume and pan and passes them to the sound system, whose
 * handles go back to the caller. Calls take the sound lock and usually reach the system through
 * Enter, which refuses when this manager is not the current one. Map sounds get their volume from
 * CalcPanningAndVolume and are remembered in m_cEnvironment, so that a repeated request can return
 * the existing handle. Repeated calls of Update move the class-wide ambient loops step by step
 * toward the volume for the land under the view's centre.
 */
#include "sound/SoundManager.h"

#include <cstdint>
#include <cstdlib>

#include "ai/resourcemap/AIResourceMap.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/DbgReport.h"
#include "defines/J6DefineNames.h"
#include "main/IGfxEngine.h"
#include "main/States/IStateGame.h"
#include "sound/SoundLUT.h"
#include "sound/SoundSystem.h"
#include "world/IFogging.h"

namespace {

constexpr int kViewWidth = 480;
constexpr int kViewHeight = 320;
constexpr int kViewCentreX = kViewWidth / 2;
constexpr int kViewCentreY = kViewHeight / 2;

int Clamp(int64_t v, int lo, int hi)
{
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

} // namespace

// A loop is wanted when its mask shares a bit with the land: 0x60 accepts either of two bits, and
// land 0x06 wants ocean and river together.
CSoundManager::SAmbientLocation CSoundManager::s_ambientLocations[kAmbientLoops] = {
    {0x02, SOUND_AMB_OCEAN, 0},
    {0x04, SOUND_AMB_RIVER, 0},
    {0x08, SOUND_AMB_DESERT, 0},
    {0x60, SOUND_AMB_WIND, 0},
};

CSoundManager::CSoundManager()
{
    if (CSoundSystem* system = TheSoundSystem())
        system->FreeMusic();
    // Per-sound volumes are percentages; anything else in the file is
    // brought into 0 to 100 so that the volume product cannot overflow.
    CConfigManager* config = CConfigManagerPtr::GetInstance();
    for (int id = 0; id < SOUND_COUNT; ++id)
        m_aiSoundVolumes[id] = Clamp(config->GetIntValueNoAdd("SOUND_VOLUMES", CJ6DefineNames::GetSoundName(id), 100), 0, 100);
}

CSoundManager::~CSoundManager()
{
    CSoundLock lock;
    // The system is asked for directly, since Enter would refuse once g_pSoundManager no longer
    // points to this object.
    if (CSoundSystem* system = TheSoundSystem())
        system->StopPlayback();
    m_cEnvironment.Clear();
}

CSoundManager* CSoundManager::Current()
{
    // Null when there is no manager and also when the current one is of another class.
    return dynamic_cast<CSoundManager*>(g_pSoundManager);
}

CSoundSystem* CSoundManager::Enter() const
{
    if (g_pSoundManager != this)
        return nullptr;
    CSoundSystem* system = TheSoundSystem();
    if (system)
        system->TakeAudioThreadRecords();
    return system;
}

int CSoundManager::GetSoundVolumeOf(int id) const
{
    return id >= 0 && id < SOUND_COUNT ? m_aiSoundVolumes[id] : 0;
}

int CSoundManager::CalcFinalVolume(int setting, int soundVolume, int volume) const
{
    // Four percentages are multiplied before the one division, so small volumes are not lost on
    // the way: 100 * 80 * 100 * 50 / 1000000 gives 40.
    const int64_t v = static_cast<int64_t>(m_iSoundMaster) * setting * soundVolume * volume / 1000000;
    return Clamp(v, 0, CSoundSystem::kMaxEffectVolume);
}

unsigned int CSoundManager::PlaySoundFX(int id)
{
    return PlaySoundFX(id, 100, kCentrePan, 100, false);
}

unsigned int CSoundManager::PlaySoundFX(int id, int volume, int pan, int, bool loop)
{
    CSoundLock lock;
    if (id == SOUND_NO_SOUND)
        return 0;
    if (id < 0 || id >= SOUND_COUNT) {
        QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "CSoundManager::PlaySoundFX(): Invalid sound id %i!", id);
        return 0;
    }
    CSoundSystem* system = Enter();
    if (!system)
        return 0;
    const SSoundLUTEntry& run = g_sSoundLUT[static_cast<size_t>(id)];
    const int sample = run.m_iFirstSample + std::rand() % run.m_iVariants;
    if (sample < 0 || sample >= CSoundSystem::kSampleCount)
        return 0;
    int v = CalcFinalVolume(m_iSoundVolume, m_aiSoundVolumes[id], volume);
    // A requested sound is never silenced by rounding alone.
    if (v == 0 && volume != 0 && m_iSoundVolume != 0)
        v = 1;
    return system->PlaySoundFromMemory(v, pan, loop, sample);
}

void CSoundManager::CalcPanningAndVolume(int x, int y, int& volume, int& pan) const
{
    volume = 0;
    pan = kCentrePan;
    if (!g_pFogging || !g_pGfxEngine || !g_pGame || !g_pFogging->IsPositionVisible(x, y))
        return;
    int sx = 0;
    int sy = 0;
    if (g_pGfxEngine->GetScreenOffsetsByMapIndices(x, y, sx, sy) == 0)
        return;
    const int64_t dx = kViewCentreX - sx;
    const int64_t dy = kViewCentreY - sy;
    if (dx > kViewWidth || dx < -kViewWidth || dy > kViewHeight || dy < -kViewHeight)
        return;
    // 240 * 240 + 160 * 160 = 83200 is the squared distance from the centre to a corner, so the
    // volume falls from 100 in the centre to 0 in the corners.
    int64_t v = 100 + (-100 * (dx * dx + dy * dy)) / 83200;
    // Within 50 pixels of the top or bottom it drops further, by 33 at the edge itself.
    if (sy <= 49)
        v -= (2 * (50 - sy)) / 3;
    else if (sy > 270)
        v -= (2 * (sy - 270)) / 3;
    if (v < 0)
        return;
    const float zoom = g_pGame->GetZoomFactor();
    // A zoom factor of 100 gives 120 percent, so the volume can exceed 100; the upper limit for
    // the mixer is applied by the callers' volume product.
    const int factor = static_cast<int>(25.0f + zoom * 0.95f);
    volume = Clamp(v * factor / 100, 0, 1000);
    // sx from 0 to 480 maps to 0 to 127; the exact centre gives 63, one less than kCentrePan.
    pan = Clamp(127 * static_cast<int64_t>(sx) / kViewWidth, 0, 127);
}

unsigned int CSoundManager::PlayEnvironmentSound(int id, int x, int y, bool loop)
{
    CSoundLock lock;
    if (id == SOUND_NO_SOUND || !Enter())
        return 0;
    if (const unsigned int handle = m_cEnvironment.Find(id, x, y))
        return handle;
    int volume = 0;
    int pan = kCentrePan;
    CalcPanningAndVolume(x, y, volume, pan);
    // A sound out of view is requested too, with volume 0, which PlaySoundFX does not lift to 1.
    const unsigned int handle = PlaySoundFX(id, volume, pan, 100, loop);
    if (handle)
        m_cEnvironment.Add(handle, id, x, y);
    return handle;
}

bool CSoundManager::UpdateEnvironmentSound(unsigned int handle, int x, int y)
{
    CSoundLock lock;
    return Enter() && m_cEnvironment.Move(handle, x, y);
}

bool CSoundManager::IsPlaying(unsigned int handle)
{
    CSoundLock lock;
    CSoundSystem* system = TheSoundSystem();
    // Without Enter this also answers for a manager that is not current, and the answer is true
    // when there is no sound system.
    return system ? system->IsRunning(handle) : true;
}

void CSoundManager::StopSounds()
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system)
        return;
    system->StopPlayback();
    m_cEnvironment.Clear();
}

void CSoundManager::ResumeSounds()
{
    CSoundLock lock;
    for (SAmbientLocation& a : s_ambientLocations)
        a.m_uiHandle = 0;
}

void CSoundManager::SetSoundVolume(int volume)
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system)
        return;
    // The plain setting is kept beside the effective one because CalcFinalVolume multiplies by the
    // master itself; the effective value would count the master twice.
    m_iSoundVolume = volume;
    m_iEffectiveSoundVolume = Clamp(static_cast<int64_t>(volume) * m_iSoundMaster / 100, 0, CSoundSystem::kMaxEffectVolume);
    system->ChangeAllSoundsVolume(m_iEffectiveSoundVolume);
}

void CSoundManager::SetMusicVolume(int volume)
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system)
        return;
    m_iMusicVolume = volume;
    m_iEffectiveMusicVolume = Clamp(static_cast<int64_t>(volume) * m_iMusicMaster / 100, 0, CSoundSystem::kMaxMusicVolume);
    system->ChangeStreamVolume(m_iEffectiveMusicVolume);
}

void CSoundManager::Update()
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system)
        return;
    // With no map point these zeros stay, no loop reaches a target of 1, and those still running
    // fade out.
    int volume = 0;
    int pan = kCentrePan;
    int land = 0;
    int mx = 0;
    int my = 0;
    if (g_pGfxEngine &&
        g_pGfxEngine->GetClosestMapPoint(g_pGfxEngine->GetOutputWidth() / 2, g_pGfxEngine->GetOutputHeight() / 2, mx, my) >= 0 &&
        mx >= 0 && my >= 0) {
        // One cell covers 16 by 16 map elements, and rows are read one further on: mx 40, my 40 is
        // row 3, column 2.
        const int row = (my >> 4) + 1;
        const int column = mx >> 4;
        if (row < CAIResourceMap::kRows && column < CAIResourceMap::kColumns)
            land = CAIResourceMap::m_cData[row][column][CAIResourceMap::kLandBits];
        CalcPanningAndVolume(mx, my, volume, pan);
    }
    for (SAmbientLocation& a : s_ambientLocations) {
        const int64_t product = static_cast<int64_t>(volume) * m_iSoundVolume * m_iSoundMaster * m_aiSoundVolumes[a.m_iSound];
        const int target = Clamp(product / 1000000, -1, CSoundSystem::kMaxEffectVolume);
        if (target >= 1 && (a.m_iLandMask & land)) {
            // Requested at volume 1, which PlaySoundFX lifts back to 1 when the product rounds to
            // 0.
            if (!system->IsRunning(a.m_uiHandle))
                a.m_uiHandle = PlaySoundFX(a.m_iSound, 1, kCentrePan, 100, true);
            if (a.m_uiHandle) {
                // Loops fade in from 1 and speed up as they grow louder.
                system->FadeWithSpeed(a.m_uiHandle, target, 1.0f + 2.5f * static_cast<float>(system->GetVolume(a.m_uiHandle)));
                system->ChangePan(a.m_uiHandle, kCentrePan);
            }
        } else if (a.m_uiHandle) {
            // An unwanted loop ends over several updates: the fade is renewed while its volume is
            // above 0, and a later update finds it at 0, stops it and clears the handle.
            if (!system->IsRunning(a.m_uiHandle)) {
                a.m_uiHandle = 0;
            } else if (const int current = system->GetVolume(a.m_uiHandle); current > 0) {
                system->FadeWithSpeed(a.m_uiHandle, 0, 1.0f + 2.5f * static_cast<float>(current));
            } else {
                // The index is the handle less 1, which leaves handle 0 free for no sound.
                system->StopSampleByIndex(static_cast<int>(a.m_uiHandle) - 1);
                a.m_uiHandle = 0;
            }
        }
    }
}
