#pragma once
// GUI_BaseScrollable: a menu page whose text area drifts upward by itself,
// can be dragged on its "hitzone", and starts again from 280 pixels after
// its last line has left the top.
#include "Menus/GUI_Base.h"

class GUI_BaseScrollable : public GUI_Base {
public:
    explicit GUI_BaseScrollable(const char* name) : GUI_Base(name) {}

    void Create() override;
    void Show() override;
    using GUI_Base::Update;
    void Update(int ms) override;
    void OnEvent(VazeziRU::Event& event) override;
    // The page fills its text field.
    virtual void SetText(swfrt::character* textField) = 0;

    float AreaY() const;  // pixels
    float Velocity() const { return m_fVelocity; }
    void SetSpeedFactor(float factor) { m_fSpeedFactor = factor; }
    void SetPauseAfterWrap(int ms) { m_iPauseAfterWrap = ms; }

protected:
    swfrt::character* m_pArea = nullptr;
    float m_fTextHeight = 0;
    float m_fVelocity = -1.0f;
    float m_fSpeedFactor = 1.0f;
    int m_iGrabbingController = -1;
    int m_iDragDelta = 0;
    bool m_bDragged = false;
    int m_iPauseTimer = 0;
    int m_iPauseAfterWrap = 0;
};
