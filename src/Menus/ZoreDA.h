#pragma once
// ZoreDA: the facade with a menu stack. Each menu is a State bound to the
// root clip of its name; showing a menu pushes it or switches the top of
// the stack to it while the root clips play "show", "hide", "focus_in" and
// "focus_out". It listens to its own events: pointer events go to the
// stacked menu whose clip they concern, fscommands to the top menu.
#include <vector>

#include "Menus/VazeziRU.h"

class ZoreDA : public VazeziRU, public VazeziRU::EventListener {
public:
    enum EStatus { NEVER_SHOWN = 0, SHOWN = 1, HIDDEN = 2, ON_TOP_AGAIN = 3, COVERED = 4 };

    class State {
    public:
        virtual ~State() = default;
        virtual void Create() {}
        virtual void Show() {}
        virtual void Hide() {}
        virtual void GotFocus() {}
        virtual void LostFocus() {}
        virtual void Update() {}
        virtual void Update(int) { Update(); }
        virtual void OnEvent(VazeziRU::Event&) {}
        virtual void OnFSCommand(const char*, const char*) {}
        virtual bool CanHandleEvent(VazeziRU::Event&) { return true; }

        ZoreDA* m_pOwner = nullptr;
        char m_szName[64] = {0};
        swfrt::smart_ptr<swfrt::character> m_pClip;
        swfrt::smart_ptr<swfrt::character> m_pSavedFocus;
        int m_iStatus = NEVER_SHOWN;
    };

    ZoreDA();
    ~ZoreDA() override;

    void Unload() override;
    void Update(int ms, bool catchUp) override;
    void OnEvent(VazeziRU::Event& event) override;
    void OnFSCommand(const char* command, const char* args) override;
    bool CanHandleEvent(VazeziRU::Event& event) override;
    virtual void SetFocusDefault();
    virtual void PushMenu(const char* name) { SetMenu(name, true); }
    virtual void SwitchMenu(const char* name) { SetMenu(name, false); }
    virtual void PopMenu();
    void PopAll();

    void RegisterState(State* state, const char* clipName = nullptr);
    // Drops a state that goes away from the registered list and the stack.
    void UnregisterState(State* state);
    State* GetCurrentState() const { return m_vStack.empty() ? nullptr : m_vStack.back(); }
    State* GetState(const char* name) const;
    const std::vector<State*>& GetStack() const { return m_vStack; }
    const std::vector<State*>& GetRegistered() const { return m_vRegistered; }

private:
    void SetMenu(const char* name, bool push);
    State* RouteOf(VazeziRU::Event& event) const;

    std::vector<State*> m_vRegistered;
    std::vector<State*> m_vStack;
};
