// The GUI chunk (tutorial marks and the disabled-control set) on arbitrary
// bytes: it loads or raises CJ6InvalidMapException, and a loaded path is
// never longer than the bytes that held it.
#include <cstdint>
#include <cstdlib>

#include "Menus/GuiTutorialMarks.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGuiTutorialMarks marks;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        marks.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        if (!marks.m_sSavedRedArrowPath.empty() || marks.m_iSavedMessage != -1)
            std::abort();  // a failed load leaves the marks cleared
        return 0;
    }
    if (marks.m_sSavedRedArrowPath.size() > CGuiTutorialMarks::kMaxPathLength || marks.m_sSavedRedArrowPath.size() > size)
        std::abort();
    return 0;
}
