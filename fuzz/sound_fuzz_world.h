#pragma once
// The sound layer once per fuzz process: SDL's dummy audio driver, the
// process's scratch folder as the data folder and an open sound system with
// a current manager.
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/ISoundManager.h"
#include "main/ISoundSystem.h"
#include "platform/DataFolder.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"
#include "support/FuzzScratchFolder.h"

class CSoundFuzzWorld {
public:
    static CSoundFuzzWorld& Get()
    {
        static CSoundFuzzWorld s_world;
        return s_world;
    }

    CSoundSystem& System() { return *m_pSystem; }
    const std::string& Folder() const { return m_sFolder; }
    void Write(const std::string& name, const uint8_t* data, size_t size) const
    {
        WriteFuzzFile(m_sFolder + "/" + name, data, size);
    }
    bool Exists(const std::string& name) const
    {
        std::FILE* f = std::fopen(GetFileNameWrite(name.c_str()), "rb");
        if (f)
            std::fclose(f);
        return f != nullptr;
    }

private:
    CSoundFuzzWorld()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        m_sFolder = FuzzScratchFolder();
        platform::SetDataFolderFromExecutable((m_sFolder + "/homlings").c_str());
        m_pSystem = new CSoundSystem();
        if (!m_pSystem->Init(22050, 1, 16, 8))
            std::abort();
        // Nothing ends by itself: every input sees the same mixer.
        SDL_PauseAudio(1);
        g_pSoundSystem = m_pSystem;
    }

    std::string m_sFolder;
    CSoundSystem* m_pSystem = nullptr;
};
