#pragma once
// GUI_Base: the base of every menu. A ZoreDA state bound to the root clip of
// its name that shows and hides the clip with the script hooks "onPush" and
// "onPop", localises the text fields named "STR_" + a define, and answers
// the fscommands every menu understands.
#include "Menus/ZoreDA.h"

class GUI_Base : public ZoreDA::State {
public:
    static constexpr const char* STRING_PREFIX = "STR_";
    static constexpr const char* TOOLTIP_PREFIX = "TOOLTIP_";
    static constexpr int STRING_PREFIX_LENGTH = 4;
    static constexpr int TOOLTIP_PREFIX_LENGTH = 8;

    // Copies the name (at most 63 characters) and registers with the GUI
    // manager in force.
    explicit GUI_Base(const char* name);
    ~GUI_Base() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    void OnFSCommand(const char* command, const char* args) override;

    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible; }
    bool IsRegistered() const { return m_bRegistered; }
    void SetRegistered(bool registered) { m_bRegistered = registered; }
    int GetAnimOverCount() const { return m_iAnimOverCount; }
    const char* GetName() const { return m_szName; }
    VazeziRU* Movie() const { return m_pOwner; }
    // Enables a button unless a tutorial game has disabled control id.
    void SetEnabledConditional(swfrt::character* ch, int controlId, bool enable);
    void ProcessLocalization(swfrt::character* root = nullptr);

protected:
    int m_iAnimOverCount = 0;
    bool m_bVisible = false;
    bool m_bRegistered = false;
};
