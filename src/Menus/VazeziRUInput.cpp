// The input half of VazeziRU: pointer states become focus, press, drag,
// release, roll and click events on the movie's clips.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Menus/VazeziRU.h"
#include "swf/character.h"
#include "swf/movie_definition.h"
#include "swf/render_handler.h"
#include "swf/root.h"

using swfrt::character;

namespace {

// Indexed by EventKind, so the order must match the enum. The null entries, CONTROLLER_INPUT (3)
// and DRAG (5), have no script method and reach the listener alone.
const char* const kFallbackMethods[] = {"on_focus_in", "on_focus_out", "on_clicked", nullptr, "onPress",
                                        nullptr,       "onRelease",    "onReleaseOutside", "onRollOver",
                                        "onRollOut"};

VazeziRU::Event MakeEvent(character* ch, int kind, float x, float y, int pressed, int controller)
{
    VazeziRU::Event e;
    e.character = ch;
    e.name = ch->get_name().c_str();
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.pressed = pressed;
    e.controller = controller;
    return e;
}

void LocalPoint(character* ch, float tx, float ty, float& x, float& y)
{
    swfrt::point world{tx, ty};
    swfrt::point local;
    ch->get_world_matrix().transform_by_inverse(&local, world);
    x = local.m_x;
    y = local.m_y;
}

} // namespace

// The name decides first: a sprite with btn anywhere in its name must be enabled, and any other
// kind of character so named is accepted as it is. Characters without btn answer for themselves.
bool VazeziRU::CanHandleMouse(character* ch)
{
    if (!ch)
        return false;
    if (std::strstr(ch->get_name().c_str(), "btn"))
        return !ch->is(swfrt::AS_SPRITE) || IsSpriteEnabled(ch);
    return ch->get_handles_mouse();
}

// The index is not checked: it must be 0 to kControllers - 1.
character* VazeziRU::GetFocus(int controller) const
{
    return m_aControllers[controller].focus.get_ptr();
}

// A click is pending after a release that started a clip's release animation; ZoreDA::Update hides
// no closed menu while one is.
bool VazeziRU::HasPendingClick() const
{
    for (const Controller& c : m_aControllers)
        if (c.clicked)
            return true;
    return false;
}

void VazeziRU::SendEvent(Event& event)
{
    if (m_pListener)
        m_pListener->OnEvent(event);
    if (event.handled || event.kind < 0 || event.kind > ROLL_OUT)
        return;
    if (const char* method = kFallbackMethods[event.kind])
        InvokeASCallback(event.character, method, nullptr, 0);
}

void VazeziRU::SendSimpleEvent(character* ch, int kind, float x, float y, int pressed, int controller)
{
    if (!ch)
        return;
    // A handler may remove the clip from the movie; this reference keeps it alive until both the
    // listener and the script method have run.
    swfrt::smart_ptr<character> hold(ch);
    Event e = MakeEvent(ch, kind, x, y, pressed, controller);
    SendEvent(e);
}

void VazeziRU::SetFocus(const char* path, int controller)
{
    SetFocus(Find(path), controller);
}

void VazeziRU::SetFocus(character* ch, int controller)
{
    if (controller < 0 || controller >= kControllers)
        return;
    Controller& c = m_aControllers[controller];
    // UpdateCursor can ask for the same clip on pass after pass while the pointer rests on it;
    // without this test focus_in would restart each time.
    if (c.focus.get_ptr() == ch)
        return;
    swfrt::smart_ptr<character> old = c.focus;
    if (old && old->is(swfrt::AS_SPRITE) && IsSpriteEnabled(old.get_ptr())) {
        GotoFrame(old.get_ptr(), "focus_out", true);
        SendSimpleEvent(old.get_ptr(), FOCUS_OUT, 0, 0, 0, controller);
    }
    c.focus = ch;
    if (!ch)
        return;
    Event e = MakeEvent(ch, FOCUS_IN, 0, 0, 0, controller);
    // A refusal leaves the controller without a focus: the old clip has already given it up by
    // now.
    if (m_pListener && !m_pListener->CanHandleEvent(e)) {
        c.focus = nullptr;
        return;
    }
    GotoFrame(ch, "focus_in", true);
    SendEvent(e);
}

// Takes one pointer state through a fixed order: map the point, find the clip under it, move the
// focus, send the hover events, then let the focused clip react. Press and release are edges,
// found by comparing cursor.pressed with the value stored at the end of an earlier call. True
// means that the pointer is over a clip or a drag is on, not that an event was handled.
bool VazeziRU::UpdateCursor(const Cursor& cursor, int n)
{
    if (n < 0 || n >= kControllers || !m_root)
        return false;
    Controller& c = m_aControllers[n];

    // 1. Screen pixels to movie twips.
    swfrt::render_handler* handler = swfrt::get_render_handler();
    const int o = handler ? handler->get_orientation() : 0;
    swfrt::movie_definition* def = GetFlashRoot() ? GetFlashRoot()->get_movie_definition() : nullptr;
    float W = def ? def->get_width_pixels() * 20.0f : 9600.0f;
    float H = def ? def->get_height_pixels() * 20.0f : 6400.0f;
    if (o == 1 || o == 3)
        std::swap(W, H);
    const float vw = static_cast<float>(m_root->get_viewport_width());
    const float vh = static_cast<float>(m_root->get_viewport_height());
    // Example: a viewport 960 pixels wide at 0 over a movie 480 pixels wide has scale 2, so
    // cursor.x 200 gives px 100 and tx 2000. A viewport of zero size leaves the coordinate as it
    // came.
    const float px = vw > 0 ? (cursor.x - m_root->get_viewport_x0()) / (vw / (W / 20)) : cursor.x;
    const float py = vh > 0 ? (cursor.y - m_root->get_viewport_y0()) / (vh / (H / 20)) : cursor.y;
    const float tx = px * 20;
    const float ty = py * 20;
    // Done before the checks below, so the cursor clip follows the pointer even while the
    // controller is disabled or a click is pending.
    if (c.cursorClip) {
        swfrt::matrix m;
        m.set_scale_rotation(1, 1, cursor.angle);
        m.m_[0][2] = tx;
        m.m_[1][2] = ty;
        c.cursorClip->set_matrix(m);
    }

    // 2.
    if (!c.enabled || !m_context)
        return false;
    // Leaving here skips the update of the last state. A press made during the wait and still held
    // afterwards therefore counts as new, and one that began and ended within it goes unseen.
    if ((m_iInputBehavior & BEHAVIOR_WAIT_FOR_CLICK) && c.clicked)
        return false;

    // 3.
    m_root->notify_mouse_state(static_cast<int>(px), static_cast<int>(py), 0);

    // 4.
    bool justPressed, moved, released;
    if (cursor.pressed) {
        justPressed = c.lastPressed == 0;
        moved = cursor.x != c.lastX || cursor.y != c.lastY;
        released = false;
    } else {
        justPressed = moved = false;
        released = c.lastPressed != 0;
    }

    // 5.
    character* from = (m_iInputBehavior & BEHAVIOR_HIT_FROM_ROOT) ? GetFlashRoot() : m_context;
    swfrt::smart_ptr<character> hit(from ? from->get_topmost_mouse_entity(tx, ty) : nullptr);

    bool result = false;
    // 6 and 7.
    bool dragNamed = false;
    if (c.active) {
        character::drag_state drag;
        c.active->get_drag_state(&drag);
        if (character* dragged = drag.m_character.get_ptr()) {
            dragNamed = true;
            const swfrt::matrix& wm = dragged->get_world_matrix();
            if (std::fabs(cursor.x - wm.m_[0][2] / 20) <= 99 && std::fabs(cursor.y - wm.m_[1][2] / 20) <= 99)
                hit = c.active;
            result = true;
        }
    }
    // Landing on another clip ends the active one; an empty spot does not, so a drag can go on
    // outside its clip.
    if (!dragNamed && hit) {
        result = true;
        if (!(c.active == hit && c.focus))
            c.active = nullptr;
    }

    // 8.
    if (!c.active && (justPressed || !(m_iInputBehavior & BEHAVIOR_FOCUS_ON_PRESS)))
        SetFocus(hit.get_ptr(), n);

    // 9.
    if ((justPressed || released) && c.clicked != c.focus)
        c.clicked = nullptr;

    // 10.
    if (c.active && !CanHandleMouse(c.active.get_ptr()))
        c.active = nullptr;

    // 11. Hover.
    if (hit != c.hover) {
        if (c.hover && CanHandleMouse(c.hover.get_ptr())) {
            Event e = MakeEvent(c.hover.get_ptr(), ROLL_OUT, 0, 0, cursor.pressed, n);
            LocalPoint(c.hover.get_ptr(), tx, ty, e.x, e.y);
            swfrt::smart_ptr<character> hold = c.hover;
            if (!m_pListener || m_pListener->CanHandleEvent(e))
                SendEvent(e);
        }
        if (hit && CanHandleMouse(hit.get_ptr())) {
            Event e = MakeEvent(hit.get_ptr(), ROLL_OVER, 0, 0, cursor.pressed, n);
            LocalPoint(hit.get_ptr(), tx, ty, e.x, e.y);
            if (!m_pListener || m_pListener->CanHandleEvent(e))
                SendEvent(e);
        }
        // Stored even when the clip takes no mouse or the listener refused, so ROLL_OVER is not
        // offered again until the hit changes.
        c.hover = hit;
    }

    // 12. The focus reacts.
    swfrt::smart_ptr<character> focus = c.focus;
    if (focus && CanHandleMouse(focus.get_ptr())) {
        float lx, ly;
        LocalPoint(focus.get_ptr(), tx, ty, lx, ly);
        const bool menuFocus = (m_iInputBehavior & BEHAVIOR_MENU_FOCUS) != 0;
        if (justPressed) {
            if (menuFocus || hit) {
                GotoFrame(focus.get_ptr(), "pressed", true);
                SendSimpleEvent(focus.get_ptr(), PRESS, lx, ly, cursor.pressed, n);
            } else {
                ResetFocus(n);
            }
        } else if (released) {
            character* target = menuFocus ? focus.get_ptr() : hit.get_ptr();
            // Past this test the target is the focus in both modes: without menu focus the two are
            // equal here.
            if (!menuFocus && focus != hit) {
                SendSimpleEvent(focus.get_ptr(), RELEASE_OUTSIDE, lx, ly, cursor.pressed, n);
                ResetFocus(n);
                c.active = nullptr;
            } else if (target) {
                Event e = MakeEvent(target, RELEASE, lx, ly, cursor.pressed, n);
                if (!m_pListener || m_pListener->CanHandleEvent(e)) {
                    // When either label starts, CLICKED is not sent here and c.clicked marks it as
                    // pending. Without such frames it follows RELEASE at once.
                    const bool animated =
                        GotoFrame(focus.get_ptr(), "released", true) || GotoFrame(focus.get_ptr(), "clicked", true);
                    SendEvent(e);
                    if (animated)
                        c.clicked = focus;
                    else
                        SendSimpleEvent(focus.get_ptr(), CLICKED, 0, 0, 0, n);
                }
                c.active = nullptr;
            }
        } else if (moved) {
            SendSimpleEvent(focus.get_ptr(), DRAG, lx, ly, cursor.pressed, n);
            // While a clip is active, step 8 leaves the focus alone, so the drag keeps its clip as
            // the pointer slips off it.
            c.active = focus;
        } else if (!menuFocus && !hit && !c.active) {
            ResetFocus(n);
        }
    }

    // 13.
    c.lastX = cursor.x;
    c.lastY = cursor.y;
    c.lastAngle = cursor.angle;
    c.lastPressed = cursor.pressed;
    return result;
}
