#pragma once
// A raw window event: an event record with the window value it came with.
#include "baselib/Evn_Event.h"

class CEvn_Window : public CEvn_Event {
public:
    CEvn_Window(uint32_t window = 0, uint32_t type = 0, uint32_t wparam = 0, uint32_t lparam = 0)
        : CEvn_Event(type, wparam, lparam), m_uiWindow(window) {}
    CEvn_Window(const CEvn_Window& other) = default;
    CEvn_Window& operator=(const CEvn_Window& other) = default;
    using CEvn_Event::operator=;

    uint32_t m_uiWindow;
};
