/*
 * Lets the player browse the device's music and start a song. The tabs choose a query,
 * IPod_InitListWithQuery restarts the list for it, and IPod_SetListText writes the entries from
 * m_iTop on into a fixed set of slots. OnEvent only records touches; Update acts on them, first a
 * tap through UpdateTouch, then dragging or gliding through UpdateScroll. Scrolling moves the list
 * clip by part of a row and changes m_iTop for whole rows, so a few slots serve a list of any
 * length.
 */
#include "Menus/GUI_MenuMediaLibrary.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "Menus/GUI_Hud.h"
#include "Menus/GuiServices.h"
#include "main/GameSettings.h"
#include "platform/DeviceFunctions.h"
#include "sound/SoundManager.h"
#include "swf/character.h"

namespace {

constexpr int kTextSize = 512;
// The label area in pixels; marker positions are made relative to its left and top before they are
// handed over.
constexpr int kLabelLeft = 186;
constexpr int kLabelTop = 45;
constexpr int kLabelWidth = 294;
constexpr int kLabelHeight = 275;
// In twips for each Update, the unit in which UpdateScroll moves the list.
constexpr float kMaxVelocity = 1000;

bool InGame()
{
    return GuiServices().IsGameRunning && GuiServices().IsGameRunning();
}

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

void SetY(swfrt::character* ch, float y)
{
    if (!ch)
        return;
    swfrt::matrix m = ch->get_matrix();
    // Element [1][2] is the vertical shift in twips. A value that is not finite becomes 0, so it
    // cannot stay in the matrix and spoil later scrolling.
    m.m_[1][2] = std::isfinite(y) ? y : 0;
    ch->set_matrix(m);
}

// The slot number ending a slot button's name, -1 for another clip.
int SlotOf(const char* name)
{
    // The text may stand anywhere in the name, and only the last character is read as the slot, so
    // slots must keep to single digits.
    if (!name || !std::strstr(name, "btnSlot"))
        return -1;
    const size_t n = std::strlen(name);
    const char last = n ? name[n - 1] : 0;
    return last >= '0' && last < '0' + GUI_MenuMediaLibrary::kSlots ? last - '0' : -1;
}

} // namespace

GUI_MenuMediaLibrary::GUI_MenuMediaLibrary() : GUI_Base("MenuMediaLibrary") {}

GUI_MenuMediaLibrary* GUI_MenuMediaLibrary::GetInstance()
{
    static GUI_MenuMediaLibrary instance;
    return &instance;
}

CSoundManager* GUI_MenuMediaLibrary::Library()
{
    // Yields null if there is no sound manager or it is of another class; callers then leave the
    // library alone.
    return dynamic_cast<CSoundManager*>(g_pSoundManager);
}

swfrt::character* GUI_MenuMediaLibrary::Below(const char* path) const
{
    return m_pOwner && m_pClip ? m_pOwner->Find(path, m_pClip.get_ptr()) : nullptr;
}

float GUI_MenuMediaLibrary::GetListY() const
{
    return m_pList ? m_pList->get_matrix().m_[1][2] : 0;
}

void GUI_MenuMediaLibrary::Show()
{
    CSoundManager* library = Library();
    if (!library || !m_bRegistered) {
        // The stack shows every clip it puts on top; this one stays hidden.
        if (m_pClip)
            m_pClip->set_visible(false);
        return;
    }
    m_pList = Below("List");
    m_iTappedSlot = -1;
    m_iLevel = kAllSongs;
    // The labels must exist before the list is initialized, because that already writes their
    // texts.
    MPPlaylistCreateLabels(CGameSettings::m_iScreenOrientation, kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight,
                           kSlots);
    // Level and query belong together: both are set to songs before the list asks how many entries
    // there are.
    library->IPod_SetQuery(CSoundManager::IPOD_QUERY_SONGS);
    IPod_InitListWithQuery();
    m_bMoved = false;
    m_bTapCandidate = false;
    GUI_Base::Show();
    m_pOwner->GotoFrame(Below("btnAllMusic.img"), 1, false);
    if (InGame() && GuiServices().PauseQuiet)
        GuiServices().PauseQuiet();
}

void GUI_MenuMediaLibrary::Hide()
{
    MPPlaylistDestroyLabels();
    if (InGame() && GuiServices().ResumeGame)
        GuiServices().ResumeGame();
    GUI_Base::Hide();
}

void GUI_MenuMediaLibrary::OnFSCommand(const char* command, const char* args)
{
    struct STab {
        const char* command;
        int level;
        CSoundManager::IPOD_QUERY query;
    };
    static const STab kTabs[] = {{"Playlists", kCollections, CSoundManager::IPOD_QUERY_PLAYLISTS},
                                 {"Artists", kCollections, CSoundManager::IPOD_QUERY_ARTISTS},
                                 {"Albums", kCollections, CSoundManager::IPOD_QUERY_ALBUM},
                                 {"AllMusic", kAllSongs, CSoundManager::IPOD_QUERY_SONGS}};
    for (const STab& tab : kTabs) {
        if (command && !strcasecmp(command, tab.command)) {
            // Set before the list is rebuilt, since the level decides whether collections or items
            // are counted and read.
            m_iLevel = tab.level;
            if (CSoundManager* library = Library()) {
                library->IPod_SetQuery(tab.query);
                IPod_InitListWithQuery();
            }
            return;
        }
    }
    // The music player's buttons and the menu commands are the HUD's.
    GUI_Hud::GetInstance()->OnFSCommand(command, args);
}

void GUI_MenuMediaLibrary::IPod_InitListWithQuery()
{
    CSoundManager* library = Library();
    if (!library)
        return;
    // Each new query starts at its first entry with no touch, drag or glide left over from the
    // previous list.
    m_iTop = 0;
    m_iTouch = -1;
    m_iDrag = 0;
    m_fVelocity = 0;
    // Songs are items, at either song level; collections are collections.
    m_iItemCount = m_iLevel == kCollections ? library->IPod_GetCollectionCount() : library->IPod_GetItemCount();
    int query = 0;
    {
        // The lock is held just for reading the query and is released before any movie work.
        CSoundLock lock;
        query = library->IPod_GetQuery();
    }
    // Playlists take the last number, as does any query not named here.
    const int caption = query == CSoundManager::IPOD_QUERY_ARTISTS  ? 1947
                        : query == CSoundManager::IPOD_QUERY_SONGS ? 1949
                        : query == CSoundManager::IPOD_QUERY_ALBUM ? 1948
                                                                   : 1946;
    if (m_pOwner)
        m_pOwner->SetText(Below("txtCaption"), Text(caption), false);
    SetY(m_pList, kRestY);
    // One slot is kept in reserve for the row that comes into view during a scroll, so kSlots - 1
    // entries still fit without scrolling.
    m_bScrollable = m_iItemCount > kSlots - 1;
    for (int i = 0; i < kSlots; ++i) {
        if (swfrt::character* slot = Below(("btnSlot" + std::to_string(i)).c_str())) {
            // Lists shorter than the slots hide the surplus; a scrollable list has at least kSlots
            // entries and shows them all.
            slot->set_visible(i < m_iItemCount);
            MPPlaylistSetLabelText(i, "");
        }
    }
    IPod_SetListText();
}

void GUI_MenuMediaLibrary::IPod_SetListText()
{
    CSoundManager* library = Library();
    if (!library || !m_pOwner)
        return;
    for (int i = 0; i < kSlots; ++i) {
        // Starts out empty, so a slot for which the library writes nothing gets a blank label.
        char text[kTextSize] = {0};
        if (m_iLevel == kCollections)
            library->IPod_GetCollectionItem(m_iTop + i, text, sizeof text);
        else
            library->IPod_GetItem(m_iTop + i, text, sizeof text);
        if (swfrt::character* marker = m_pList ? m_pOwner->Find(("marker" + std::to_string(i)).c_str(), m_pList)
                                               : nullptr) {
            // The labels are not part of the movie and must follow its markers. World positions
            // are in twips, 20 to a pixel: a marker at x 4000, y 1900 gives 200 - 186 = 14 and 95
            // - 45 = 50.
            const swfrt::matrix& w = marker->get_world_matrix();
            MPPlaylistSetLabelPosition(i, static_cast<int>(w.m_[0][2] / 20 - kLabelLeft),
                                       static_cast<int>(w.m_[1][2] / 20 - kLabelTop));
        }
        MPPlaylistSetLabelText(i, text);
    }
    // Frame 1 shows that entries lie beyond that edge: above if the top is not the first entry,
    // below if the top plus kSlots - 1 is less than the count.
    m_pOwner->GotoFrame(Below("ArrowUp"), m_iTop > 0 ? 1 : 0, false);
    m_pOwner->GotoFrame(Below("ArrowDown"), m_iTop + kSlots - 1 < m_iItemCount ? 1 : 0, false);
}

void GUI_MenuMediaLibrary::OnEvent(VazeziRU::Event& event)
{
    if (!m_bRegistered)
        return;
    const int slot = SlotOf(event.name);
    const bool dummy = event.name && std::strstr(event.name, "btnDummy");
    if (event.character && (event.kind == VazeziRU::PRESS || event.kind == VazeziRU::DRAG) && m_pList &&
        m_pList->get_parent()) {
        swfrt::point local{event.x, event.y};
        swfrt::point world;
        swfrt::point parent;
        // The event's position is local to the clip touched. It goes through world space into that
        // of the list's parent, the space in which Update looks for the entry under the finger.
        event.character->get_world_matrix().transform(&world, local);
        m_pList->get_parent()->get_world_matrix().transform_by_inverse(&parent, world);
        m_fFingerX = parent.m_x;
        m_fFingerY = parent.m_y;
    }
    switch (event.kind) {
    case VazeziRU::PRESS:
        if (slot < 0)
            return;
        // The latest press on a slot owns the gesture; drags and releases of other controllers are
        // ignored until then.
        m_iTouch = event.controller;
        m_bTapCandidate = true;
        m_bMoved = false;
        break;
    case VazeziRU::DRAG:
        if (slot < 0 || event.controller != m_iTouch)
            return;
        m_bMoved = true;
        // Summed up, because several drags can arrive before the next Update uses and clears the
        // total.
        m_iDrag += GuiServices().GetTouchDisplacementY ? GuiServices().GetTouchDisplacementY(event.controller) : 0;
        // Once the finger has travelled too far the press is no longer a tap, even if it returns
        // to where it began.
        if (GuiServices().TouchTravelY && std::abs(GuiServices().TouchTravelY(event.controller)) > kTapPixels)
            m_bTapCandidate = false;
        break;
    case VazeziRU::RELEASE:
    case VazeziRU::RELEASE_OUTSIDE:
        // A release over a "btnDummy" clip also ends the touch, but chooses nothing.
        if ((slot < 0 && !dummy) || event.controller != m_iTouch)
            return;
        m_iTouch = -1;
        if (m_bTapCandidate && slot >= 0 && event.kind == VazeziRU::RELEASE)
            m_iTappedSlot = slot;
        m_bTapCandidate = false;
        break;
    default:
        return;
    }
    // Events turned away above return earlier and so stay unhandled for others.
    event.handled = true;
}

bool GUI_MenuMediaLibrary::UpdateTouch()
{
    CSoundManager* library = Library();
    if (!library || m_iTappedSlot < 0)
        return false;
    // Slots count from the top of the view: with m_iTop at 4, slot 2 is entry 6.
    const int entry = m_iTop + m_iTappedSlot;
    // Cleared before acting, so that one tap is carried out once.
    m_iTappedSlot = -1;
    if (m_iLevel == kCollections) {
        // The level changes before the list is rebuilt, so that the songs inside the collection
        // are counted, not the collections.
        m_iLevel = kCollectionSongs;
        library->IPod_SetCollectionItem(entry);
        IPod_InitListWithQuery();
    } else {
        library->IPod_SetPlaylist(entry);
        // Playback starts before the HUD is told to refresh its play status and track, and the
        // menu is popped last.
        library->IPod_Play();
        GUI_Hud* hud = GUI_Hud::GetInstance();
        hud->IPod_SetCurrentPlayStatus();
        hud->IPod_SetCurrentTrack(false);
        if (m_pOwner)
            m_pOwner->PopMenu();
    }
    return true;
}

// Moves the list by delta twips and turns passed rows into a change of m_iTop. Between one row
// above kRestY and kRestY itself only the clip moves.
void GUI_MenuMediaLibrary::UpdateScroll(int delta)
{
    if (!m_pList)
        return;
    float y = m_pList->get_matrix().m_[1][2] + static_cast<float>(delta);
    if (std::isfinite(y)) {
        const int d = static_cast<int>(y - kRestY);
        const int q = std::abs(d / kRowTwips);
        if (d > 0) {
            // Pulled down, towards earlier entries.
            if (m_iTop - q <= 0) {
                // The first entry is reached: the list rests there and the glide stops.
                m_iTop = 0;
                m_fVelocity = 0;
                y = kRestY;
            } else {
                // One row more than q, as the clip is placed from kEndY: with a top of 5 and a
                // pull of a quarter row, q is 0, the top becomes 4 and the clip stands a quarter
                // row below kEndY.
                m_iTop = m_iTop - q - 1;
                y = static_cast<float>(d % kRowTwips + kEndY);
            }
        } else if (d < -kRowTwips) {
            if (m_iTop + q + kSlots - 1 > m_iItemCount) {
                // Cannot fall below 1 when called from Update, which scrolls only lists with more
                // than kSlots - 1 entries.
                m_iTop = m_iItemCount - (kSlots - 1);
                m_fVelocity = 0;
                y = kEndY;
            } else {
                // Pushed up by one and a half rows, q is 1: the top advances by 1 and the clip
                // keeps the half row above kRestY.
                m_iTop = m_iTop + q;
                y = static_cast<float>(d % kRowTwips + kRestY);
            }
        }
    }
    SetY(m_pList, y);
}

void GUI_MenuMediaLibrary::Update(int)
{
    // A tap uses up this call, since it may have rebuilt the list or popped the menu. Lists that
    // fit need neither scrolling nor new texts.
    if (UpdateTouch() || !m_bScrollable)
        return;
    if (m_iTouch < 0) {
        // With no finger down the list glides on, losing a tenth each call: 1000, 900, 810 twips.
        // Below 1 the cast gives 0 and it stands still.
        UpdateScroll(static_cast<int>(m_fVelocity));
        m_fVelocity *= 0.9f;
    } else if (m_bMoved) {
        // A drag of 5 moves the list 100 twips and leaves a glide of 50, half the finger's pace;
        // drags beyond 100 either way meet the speed limit.
        UpdateScroll(m_iDrag * 20);
        m_fVelocity = static_cast<float>(m_iDrag * 10);
        if (m_fVelocity > kMaxVelocity)
            m_fVelocity = kMaxVelocity;
        if (m_fVelocity < -kMaxVelocity)
            m_fVelocity = -kMaxVelocity;
        m_bMoved = false;
        m_iDrag = 0;
    } else {
        // A finger held still stops the list, so letting go after a pause does not send it
        // gliding.
        m_fVelocity = 0;
    }
    // The entry under the finger looks focused.
    if (m_iTouch >= 0 && m_pList && m_pOwner) {
        swfrt::character* under = m_pList->get_topmost_mouse_entity(m_fFingerX, m_fFingerY);
        if (under && under->can_handle_mouse_event())
            m_pOwner->SetFocus(under, 0);
    }
    // Needed after each move, because both the top entry and the marker positions may have
    // changed.
    IPod_SetListText();
}
