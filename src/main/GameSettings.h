#pragma once
// The user's persistent choices (language, volumes, autosave, screen
// orientation, campaign progress) and a few fixed preferences, as static
// members every subsystem reads. The persistent part is chunk 100 of the
// settings file Save/homlings.sav, a chunked container.
#include <cstdint>

#include "Utils/game_string.h"
#include "baselib/IJ6Chunk.h"

#define GAMESETTINGS_FILENAME "homlings"

class CGameSettings : public IJ6ChunkObject {
public:
    static constexpr unsigned int kVersion = 5;
    static constexpr int kLanguageCount = 6;  // 0 en, 1 fr, 2 de, 3 it, 4 es, 5 ja
    static constexpr int kNameSize = 32;      // 31 characters and the zero
    static constexpr int kAINameCount = 9;
    // Autosave intervals beyond this many minutes are damage.
    static constexpr int kMaxAutosave = 1000;

    // Chunk 100 (the persistent part).
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // Defaults, then the settings file when it can be read.
    static void Load();
    // Writes the settings file; false, with a debug report, when it could not
    // be written (the previous file then stays as it was).
    static bool Save();
    static void Reset();
    static int GetDeviceLanguage();
    static int GetCampaignStatus(int race);
    static void SetCampaignStatus(int race, int status);
    static void SetPlayerName(const game_string& name);
    // CRC-16/ARC of the bytes with its two bytes swapped.
    static unsigned short Crc(const unsigned char* data, unsigned long length);

    // Saved.
    static int m_iFirstRun;
    static int m_iLanguage;
    static int m_iMusicVolume;
    static int m_iSoundFXVolume;
    static int m_iAutosave;
    static int m_iScreenOrientation;
    static uint8_t m_uiCampaignSave[4];  // Roman, Viking, Maya, Zovi Vurud
    static int m_iDarkIntroShowed;
    static int m_iDarkOutroShowed;

    // Not saved.
    static bool m_bNeedDisplayLangScreen;
    static char m_wstrPlayerName[kNameSize];
    static char m_strAINames[kAINameCount][kNameSize];
    static int m_iMsgLevelMask;
    static int m_iAlwaysUrgentMsg;
    static int m_iScrollStepValue;
    static int m_iChatMessageFilter;
    static int m_iWebHelpMode;
    static int m_iUserMP3;
};

// The chunk object of chunk 100; its construction also fills the CRC table.
extern CGameSettings g_cGameSettings;
