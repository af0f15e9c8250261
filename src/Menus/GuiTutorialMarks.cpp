/*
 * Writes the tutorial's marks and the shared set of disabled controls to a chunk and reads them
 * back in the same order: message, marked button, path, then the set with its size in bytes. The
 * marks belong to the object, but the set is global, so a load changes it for the whole program.
 */
#include "Menus/GuiTutorialMarks.h"

#include <algorithm>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6Serial.h"
#include "baselib/QWException.h"

// Leaves the global control set alone; Load resets that itself.
void CGuiTutorialMarks::Clear()
{
    m_iSavedMessage = -1;
    m_iSavedMarkedButton = -1;
    m_sSavedRedArrowPath.clear();
}

void CGuiTutorialMarks::Save(IJ6Chunk& chunk)
{
    // The cast keeps the bits: -1 is stored as 0xFFFFFFFF and Load's cast turns it back.
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iSavedMessage));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iSavedMarkedButton));
    Serial::SerializeOut(chunk, m_sSavedRedArrowPath.c_str());
    constexpr unsigned int size = sizeof s_cTutorialGuiDisabledControls.words;
    chunk.SaveUnsigned32(size);
    uint8_t bytes[size];
    for (int i = 0; i < STutorialControlSet::kWords; ++i)
        ByteOrder::PutLE32(bytes + 4 * i, s_cTutorialGuiDisabledControls.words[i]);
    chunk.Save(bytes, size);
}

void CGuiTutorialMarks::Load(IJ6Chunk& chunk)
{
    Clear();
    s_cTutorialGuiDisabledControls = STutorialControlSet();
    const int message = static_cast<int>(chunk.LoadUnsigned32());
    const int marked = static_cast<int>(chunk.LoadUnsigned32());
    const unsigned int length = chunk.LoadUnsigned32();
    // Checked before the string is allocated, so a damaged length cannot ask for a huge buffer.
    // Tell() - 4 is the place of the length just read.
    if (length > kMaxPathLength || length > chunk.BytesLeft())
        throw CJ6InvalidMapException("red-arrow path too long", ChunkType::kGui, chunk.Tell() - 4);
    std::string path(length, '\0');
    chunk.Load(path.data(), length);
    // Ends the path at its first zero byte, should the stored bytes hold one.
    path.resize(std::strlen(path.c_str()));
    const unsigned int size = chunk.LoadUnsigned32();
    if (size > chunk.BytesLeft())
        throw CJ6InvalidMapException("control set longer than the chunk", ChunkType::kGui, chunk.Tell() - 4);
    // Zeroed first, so a shorter stored set leaves the missing controls enabled bits at 0.
    uint8_t bytes[sizeof s_cTutorialGuiDisabledControls.words] = {0};
    const unsigned int kept = std::min<unsigned int>(size, sizeof bytes);
    chunk.Load(bytes, kept);
    // A longer set of a later version: the bytes past ours are skipped.
    for (unsigned int skipped = kept; skipped < size;) {
        uint8_t scratch[64];
        const unsigned int n = std::min<unsigned int>(size - skipped, sizeof scratch);
        chunk.Load(scratch, n);
        skipped += n;
    }
    STutorialControlSet set;
    for (int i = 0; i < STutorialControlSet::kWords; ++i)
        set.words[i] = ByteOrder::GetLE32(bytes + 4 * i);
    // Stored only after the last read, so an exception above leaves no half-loaded state.
    s_cTutorialGuiDisabledControls = set;
    m_iSavedMessage = message;
    m_iSavedMarkedButton = marked;
    m_sSavedRedArrowPath = path;
}
