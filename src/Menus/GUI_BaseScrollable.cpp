/*
 * Scrolls a text area by rewriting the y of its clip matrix, which is kept in twentieths of a
 * pixel. Show has the page fill the text, measures it and puts the area at the start; OnEvent only
 * records who holds the area and how far it was dragged; Update(int) then turns that into
 * movement, momentum and wrapping.
 */
#include "Menus/GUI_BaseScrollable.h"

#include <cmath>
#include <strings.h>

#include "Menus/GuiServices.h"
#include "swf/as_value.h"
#include "swf/character.h"

using swfrt::character;

namespace {

constexpr float kStartY = 5600;     // 280 pixels
constexpr float kTopLimit = 800;    // 40 pixels
constexpr float kBottomLimit = 6400;  // 320 pixels

void SetY(character* ch, float y)
{
    swfrt::matrix m = ch->get_matrix();
    m.m_[1][2] = y;
    ch->set_matrix(m);
}

} // namespace

void GUI_BaseScrollable::Create()
{
    m_pArea = m_pOwner ? m_pOwner->Find("Area", m_pClip.get_ptr()) : nullptr;
}

float GUI_BaseScrollable::AreaY() const
{
    return m_pArea ? m_pArea->get_matrix().m_[1][2] / 20 : 0;
}

void GUI_BaseScrollable::Show()
{
    // Registration runs inside the base constructor, where this class's
    // Create is not reached yet.
    if (!m_pArea)
        Create();
    if (m_pArea && m_pOwner) {
        // The text must be set before its height is read, because Update uses this height to tell
        // when the last line has gone.
        character* text = m_pOwner->Find("Text", m_pArea);
        SetText(text);
        // A text field answers its metrics without calling them found: the
        // value counts, not the answer.
        swfrt::as_value height;
        if (text)
            text->get_member("textHeight", &height);
        m_fTextHeight = static_cast<float>(height.to_number());
        if (!std::isfinite(m_fTextHeight))
            m_fTextHeight = 0;
        SetY(m_pArea, kStartY);
    }
    m_iPauseTimer = 0;
    m_iDragDelta = 0;
    m_iGrabbingController = -1;
    m_fVelocity = -1.0f;
    m_bDragged = false;
    GUI_Base::Show();
}

void GUI_BaseScrollable::OnEvent(VazeziRU::Event& event)
{
    if (!m_bRegistered || !event.character || strcasecmp(event.name, "hitzone") != 0)
        return;
    switch (event.kind) {
    case VazeziRU::PRESS:
        // The first controller to press owns the drag until it releases; presses, drags and
        // releases of others are left unhandled.
        if (m_iGrabbingController < 0) {
            m_iDragDelta = 0;
            m_iGrabbingController = event.controller;
            event.handled = true;
        }
        break;
    case VazeziRU::DRAG:
        if (event.controller == m_iGrabbingController) {
            m_iDragDelta += GuiServices().GetTouchDisplacementY ? GuiServices().GetTouchDisplacementY(event.controller) : 0;
            m_bDragged = true;
            event.handled = true;
        }
        break;
    case VazeziRU::RELEASE:
    case VazeziRU::RELEASE_OUTSIDE:
        if (event.controller == m_iGrabbingController) {
            m_iGrabbingController = -1;
            event.handled = true;
        }
        break;
    default:
        break;
    }
}

void GUI_BaseScrollable::Update(int ms)
{
    GUI_Base::Update();
    if (!m_pArea)
        return;
    float y = m_pArea->get_matrix().m_[1][2];
    if (m_iGrabbingController < 0) {
        // The step is taken once per call and does not scale with ms, which only runs down the
        // pause. An area held without a drag stays where it is.
        if (m_iPauseTimer <= 0)
            y = (y / 20 + m_fVelocity * m_fSpeedFactor) * 20;
    } else if (m_bDragged) {
        if (m_iPauseTimer <= 0) {
            y += static_cast<float>(m_iDragDelta * 20);
            // A quarter of the drag becomes momentum: 12 pixels move the area by 240 units and
            // leave a velocity of 3, which the damping below makes 2.85. Once its size is 1 or
            // less, the velocity returns to the upward drift of -1.
            const int shifted = m_iDragDelta >> 2;
            m_fVelocity = shifted ? static_cast<float>(shifted) : (m_iDragDelta < 0 ? -1.0f : 1.0f);
        }
        // Cleared even during a pause, so a drag made then is discarded instead of making the area
        // jump afterwards.
        m_iDragDelta = 0;
        m_bDragged = false;
    }
    if (std::fabs(m_fVelocity) > 1)
        m_fVelocity *= 0.95f;
    else
        m_fVelocity = -1.0f;
    if (m_iPauseTimer > 0)
        m_iPauseTimer -= ms;
    if (!std::isfinite(y))
        y = 0;
    // With a text 100 pixels high the wrap comes when y falls below -1200, or -60 pixels. Only
    // this wrap starts the pause; dragging the area down past the bottom limit restarts it at
    // once.
    if (y + m_fTextHeight * 20 < kTopLimit) {
        m_fVelocity = -1.0f;
        m_iPauseTimer = m_iPauseAfterWrap;
        y = kStartY;
    } else if (y > kBottomLimit) {
        m_fVelocity = -1.0f;
        y = kStartY;
    }
    SetY(m_pArea, y);
}
