#pragma once
// GUI_MenuSelectLanguage: another language is asked for first (the confirm
// dialog's language change, which takes the pending one on yes); the
// language already set asks nothing.
#include <string>

#include "Menus/GUI_Base.h"

class GUI_MenuSelectLanguage : public GUI_Base {
public:
    static constexpr int kLanguageQuestion = 1783;
    static constexpr int kLanguageAction = 1;
    static constexpr int kFirstLanguageName = 1786;  // language 0's name; the others follow
    static constexpr int kLanguages = 6;
    static constexpr size_t kQuestionSize = 256;

    static GUI_MenuSelectLanguage* GetInstance();

    void OnFSCommand(const char* command, const char* args) override;
    // The language waiting for the answer; -1 none.
    int GetPendingLanguage() const { return m_iPendingLanguage; }
    // The number of a language code ("en" to "jp"), -1 for another text.
    static int LanguageOfCode(const char* code);
    // The question with the language's name in its place, at most 255 bytes.
    static std::string LanguageQuestion(int language);

private:
    GUI_MenuSelectLanguage();

    int m_iPendingLanguage = -1;
};
