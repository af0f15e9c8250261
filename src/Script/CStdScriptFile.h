#pragma once
// A whole script file read into memory, with a zero after the text. A null
// path or a file that does not open leaves no text and size 0.
#include <cstddef>

#include "Script/IScriptFile.h"

class CStdScriptFile : public IScriptFile {
public:
    explicit CStdScriptFile(const char* path);
    ~CStdScriptFile() override;
    CStdScriptFile(const CStdScriptFile&) = delete;
    CStdScriptFile& operator=(const CStdScriptFile&) = delete;

    const char* GetScript() const override { return m_pText; }
    size_t GetSize() const override { return m_uSize; }

    // Sees every path a script file is opened with (tests watch that no
    // path outside the script folder is ever tried).
    using OpenListener = void (*)(const char* path);
    static void SetOpenListener(OpenListener listener);

private:
    char* m_pText = nullptr;
    size_t m_uSize = 0;
};
