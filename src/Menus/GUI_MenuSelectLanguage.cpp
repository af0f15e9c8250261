/*
 * Turns a language code into its number and, if that differs from the current language, keeps it
 * as pending and sends the question. The language itself is not changed here.
 */
#include "Menus/GUI_MenuSelectLanguage.h"

#include <cstring>
#include <strings.h>

#include "Menus/GuiOptionsCommon.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTextTemplate.h"
#include "baselib/EventTypes.h"

namespace {

// The position is the language's number and also the offset of its name's string: "de" is 2, its
// name string 1788.
const char* const kCodes[GUI_MenuSelectLanguage::kLanguages] = {"en", "fr", "de", "it", "sp", "jp"};

} // namespace

GUI_MenuSelectLanguage::GUI_MenuSelectLanguage() : GUI_Base("MenuSelectLanguage") {}

GUI_MenuSelectLanguage* GUI_MenuSelectLanguage::GetInstance()
{
    static GUI_MenuSelectLanguage instance;
    return &instance;
}

int GUI_MenuSelectLanguage::LanguageOfCode(const char* code)
{
    // Codes must match in exact case, unlike the commands; null gives -1.
    for (int i = 0; code && i < kLanguages; ++i)
        if (!std::strcmp(code, kCodes[i]))
            return i;
    return -1;
}

std::string GUI_MenuSelectLanguage::LanguageQuestion(int language)
{
    const char* name = language >= 0 && language < kLanguages ? GuiOptions::Text(kFirstLanguageName + language) : "";
    return FillTextTemplate(GuiOptions::Text(kLanguageQuestion), &name, 1, kQuestionSize);
}

void GUI_MenuSelectLanguage::OnFSCommand(const char* command, const char* args)
{
    if (!command || strcasecmp(command, "language") != 0) {
        GUI_Base::OnFSCommand(command, args);
        return;
    }
    const int language = LanguageOfCode(args);
    // Without the hook the current language is -1, which equals no valid choice, so the question
    // is still sent.
    const int current = GuiServices().GetLanguage ? GuiServices().GetLanguage() : -1;
    if (language < 0 || language == current)
        return;
    // Must be stored before the event goes out, because the event does not carry the language.
    m_iPendingLanguage = language;
    // The question crosses as its string id; the dialog fills in the name.
    SendGuiEvent(EventType::kConfirmQuestion, kLanguageQuestion, kLanguageAction);
}
