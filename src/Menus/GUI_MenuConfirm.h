#pragma once
// GUI_MenuConfirm: the one yes-or-no question of the game. Event 605 gives
// it the question and the action to take on yes before the GUI manager
// pushes it; while shown it holds one pause of the running game and the
// movie takes touches without focus behaviour. "yes" pops it, then acts;
// "no" only pops it.
#include <string>

#include "Menus/GUI_Base.h"

class GUI_MenuConfirm : public GUI_Base {
public:
    enum EAction {
        kChangeLanguage = 1,
        kResetSettings = 2,
        kQuitGame = 3,
        kDemolishBuilding = 4,
        kLoadSave = 5,
        kOverwriteSave = 6,
        kDestroyVehicle = 7,
        kDestroyVehicleInProduction = 8,
    };
    // Leaving or entering it rebuilds the glyph caches.
    static constexpr int kGlyphCacheLanguage = 5;

    static GUI_MenuConfirm* GetInstance();

    void Init(const char* text, int action);
    // The question of a string id: the language question names the
    // language the language page chose, every other text stands as it is.
    static std::string QuestionOf(int textId);
    void Show() override;
    void Hide() override;
    void OnFSCommand(const char* command, const char* args) override;
    void DoAction(int action);

    const std::string& GetQuestion() const { return m_sQuestion; }
    int GetAction() const { return m_iAction; }
    // Save names the load and save actions accept: a slot "0" to "4",
    // "autosave" or "latest"; anything else could name a path.
    static bool IsSaveName(const char* name);

private:
    GUI_MenuConfirm();
    void ChangeLanguage(int from, int to);

    std::string m_sQuestion;
    int m_iAction = -1;
    int m_iSavedInputBehavior = 0;
};
