// The user settings' chunk 100 on arbitrary bodies: read from memory, a body
// either raises CJ6InvalidMapException and leaves every setting as it was,
// or is taken with every value in its range; stored as chunk 100 of a real
// settings file, CGameSettings::Load ends with values in range and nothing
// but that exception inside.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "platform/DataFolder.h"
#include "support/FuzzScratchFolder.h"

namespace {

struct SValues {
    int firstRun, language, music, sound, autosave, orientation, darkIntro, darkOutro;
    uint8_t campaign[4];
};

SValues Current()
{
    SValues v{CGameSettings::m_iFirstRun,        CGameSettings::m_iLanguage,       CGameSettings::m_iMusicVolume,
              CGameSettings::m_iSoundFXVolume,   CGameSettings::m_iAutosave,       CGameSettings::m_iScreenOrientation,
              CGameSettings::m_iDarkIntroShowed, CGameSettings::m_iDarkOutroShowed, {}};
    std::memcpy(v.campaign, CGameSettings::m_uiCampaignSave, 4);
    return v;
}

bool Same(const SValues& a, const SValues& b)
{
    return a.firstRun == b.firstRun && a.language == b.language && a.music == b.music && a.sound == b.sound &&
           a.autosave == b.autosave && a.orientation == b.orientation && a.darkIntro == b.darkIntro &&
           a.darkOutro == b.darkOutro && std::memcmp(a.campaign, b.campaign, 4) == 0;
}

// Values that no load gives by chance.
void SetMarkers()
{
    CGameSettings::m_iFirstRun = 0;
    CGameSettings::m_iLanguage = 3;
    CGameSettings::m_iMusicVolume = 77;
    CGameSettings::m_iSoundFXVolume = 66;
    CGameSettings::m_iAutosave = 7;
    CGameSettings::m_iScreenOrientation = 2;
    std::memset(CGameSettings::m_uiCampaignSave, 9, 4);
    CGameSettings::m_iDarkIntroShowed = 5;
    CGameSettings::m_iDarkOutroShowed = 6;
}

void CheckRanges()
{
    const bool ok = CGameSettings::m_iLanguage >= 0 && CGameSettings::m_iLanguage <= 5 &&
                    CGameSettings::m_iMusicVolume >= 0 && CGameSettings::m_iMusicVolume <= 100 &&
                    CGameSettings::m_iSoundFXVolume >= 0 && CGameSettings::m_iSoundFXVolume <= 100 &&
                    CGameSettings::m_iAutosave >= -CGameSettings::kMaxAutosave &&
                    CGameSettings::m_iAutosave <= CGameSettings::kMaxAutosave &&
                    CGameSettings::m_iScreenOrientation >= 0 && CGameSettings::m_iScreenOrientation <= 3;
    if (!ok)
        __builtin_trap();
}

// The scratch folder as the data folder, with its save folder: every input
// is saved as a settings file, and the container's commit syncs it.
bool InstallDataFolder()
{
    static const bool s_ok = [] {
        const std::string& folder = FuzzScratchFolder();
        if (folder.empty())
            return false;
        platform::SetDataFolderFromExecutable((folder + "/homlings").c_str());
        return CGameRun::InstallSaveFolder();
    }();
    return s_ok;
}

void LoadFromMemory(const uint8_t* data, size_t size)
{
    SetMarkers();
    const SValues before = Current();
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g_cGameSettings.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        if (!Same(before, Current()))
            __builtin_trap();  // half a record was taken
        return;
    }
    CheckRanges();
}

void LoadFromFile(const uint8_t* data, size_t size)
{
    if (!InstallDataFolder())
        return;
    try {
        J6::CMapFile file;
        if (!file.Open(CGameRun::GetFullSaveGameName(GAMESETTINGS_FILENAME), J6::CMapFile::kOpenWrite, true))
            return;
        static const uint8_t s_none = 0;
        file.SaveChunk(ChunkType::kSettings, 0, static_cast<unsigned int>(size), size ? data : &s_none);
        if (!file.Close())
            return;
    } catch (const CJ6InvalidMapException&) {
        return;  // the file could not be written: nothing to load
    }
    SetMarkers();
    CGameSettings::Load();
    CheckRanges();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadFromMemory(data, size);
    LoadFromFile(data, size);
    return 0;
}
