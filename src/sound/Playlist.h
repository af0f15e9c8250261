#pragma once
// One music style's titles. The sound system reads and appends its fields
// directly; a playlist owns its entries.
#include <memory>
#include <vector>

#include "Utils/game_string.h"

class CPlaylist {
public:
    struct SEntry {
        game_string m_sPath;
        // Milliseconds from the configuration; nothing reads it.
        int m_iFadeTime = 0;
    };

    CPlaylist() = default;
    virtual ~CPlaylist() = default;
    CPlaylist(const CPlaylist&) = delete;
    CPlaylist& operator=(const CPlaylist&) = delete;

    std::vector<std::unique_ptr<SEntry>> m_vTitles;
    int m_iTitleCount = 0;
    int m_iActiveTitle = 0;
};
