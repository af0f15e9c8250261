/*
 * Reads a script file into an owned buffer at construction and frees it with the object; a path,
 * open or size failure leaves the buffer null.
 */
#include "Script/CStdScriptFile.h"

#include "baselib/File.h"

namespace {

CStdScriptFile::OpenListener s_pOpenListener = nullptr;

// Larger files are no scripts of this game.
constexpr int kMaxScriptSize = 16 * 1024 * 1024;

} // namespace

void CStdScriptFile::SetOpenListener(OpenListener listener)
{
    s_pOpenListener = listener;
}

CStdScriptFile::CStdScriptFile(const char* path)
{
    if (!path || !*path)
        return;
    if (s_pOpenListener)
        s_pOpenListener(path);
    CFile file;
    if (!file.Open(path, CFile::kReadBinary))
        return;
    const int size = file.Size();
    if (size < 0 || size > kMaxScriptSize) {
        file.Close();
        return;
    }
    m_pText = new char[static_cast<size_t>(size) + 1];
    const int got = size > 0 ? file.Read(m_pText, 1, size) : 0;
    // The size follows the bytes really read, so a short or failed read still gives a terminated
    // text.
    m_uSize = got > 0 ? static_cast<size_t>(got) : 0;
    m_pText[m_uSize] = 0;
    file.Close();
}

CStdScriptFile::~CStdScriptFile()
{
    delete[] m_pText;
}
