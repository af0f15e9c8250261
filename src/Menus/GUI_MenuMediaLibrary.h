#pragma once
// GUI_MenuMediaLibrary: the device's music library while a game runs (the
// game paused): playlists, artists, albums or all songs in a column of
// seven slot buttons the finger drags and flings. A tap on a collection
// opens its songs, a tap on a song plays it and closes the browser. The
// names are native labels over the movie's markers (empty hooks here);
// without a sound manager the browser never shows.
#include "Menus/GUI_Base.h"

class CSoundManager;

class GUI_MenuMediaLibrary : public GUI_Base {
public:
    enum ELevel { kCollections = 0, kAllSongs = 1, kCollectionSongs = 2 };
    static constexpr int kSlots = 7;
    static constexpr int kRowTwips = 1120;
    static constexpr int kRestY = 900;
    static constexpr int kEndY = -220;
    static constexpr int kTapPixels = 3;

    static GUI_MenuMediaLibrary* GetInstance();

    void Show() override;
    void Hide() override;
    void OnEvent(VazeziRU::Event& event) override;
    void OnFSCommand(const char* command, const char* args) override;
    using GUI_Base::Update;
    void Update(int elapsed) override;

    void IPod_InitListWithQuery();
    void IPod_SetListText();
    bool UpdateTouch();
    void UpdateScroll(int delta);

    int GetLevel() const { return m_iLevel; }
    int GetTop() const { return m_iTop; }
    int GetItemCount() const { return m_iItemCount; }
    bool IsScrollable() const { return m_bScrollable; }
    float GetVelocity() const { return m_fVelocity; }
    float GetListY() const;

private:
    GUI_MenuMediaLibrary();
    static CSoundManager* Library();
    swfrt::character* Below(const char* path) const;

    swfrt::character* m_pList = nullptr;
    float m_fVelocity = 0;
    int m_iTouch = -1;
    int m_iDrag = 0;
    float m_fFingerX = 0;  // the finger, in the list's parent's twips
    float m_fFingerY = 0;
    bool m_bMoved = false;
    bool m_bTapCandidate = false;
    int m_iTappedSlot = -1;
    int m_iLevel = kAllSongs;
    int m_iTop = 0;
    int m_iItemCount = 0;
    bool m_bScrollable = false;
};
