#pragma once
// GUI_BuildInfo: the popup of one build-menu button: the building's
// picture, name, description and costs, and the build button that starts
// its placement. The HUD underneath keeps updating, and every command but
// "trybuild" is the HUD's.
#include "Menus/GUI_Base.h"

class GUI_BuildInfo : public GUI_Base {
public:
    static constexpr int kSlots = 12;

    static GUI_BuildInfo* GetInstance();

    // False (slot kept) for a slot outside the twelve.
    bool SetSlot(int slot);
    int GetSlot() const { return m_iSlot; }
    // The building type of the slot in the build-menu record.
    int GetBuildingType() const;

    void Show() override;
    using GUI_Base::Update;
    void Update(int ms) override;
    void OnEvent(VazeziRU::Event& event) override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_BuildInfo();

    int m_iSlot = 0;
};
