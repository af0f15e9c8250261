// The string engine on arbitrary "texts.bar" files: for every language and
// every id, GetString gives a text that ends inside the language's blob, or
// the empty text when the archive, the language or the offset is damaged.
// Every open of the archive maps it anew, so languages that the archive
// lacks, which all fail alike, are tried once.
#include <cstdint>

#include "main/StringEngine.h"
#include "support/FuzzInputFile.h"

namespace {

// Checks one language; the archive's entry count as the engine saw it.
int Check(const char* path, int language)
{
    CStringEngine engine(language, path);
    const char* blob = nullptr;
    size_t blobSize = 0;
    if (engine.HasLanguage()) {
        // The engine is the archive reader: its own mapping shows the blob.
        CFileEx* stream = engine.GetDataStream(2 * language);
        if (!stream)
            __builtin_trap();
        blob = static_cast<const char*>(stream->GetCurPtr());
        blobSize = static_cast<size_t>(engine.GetSize(2 * language));
    }
    // A text inside a blob whose last byte is a zero ends inside the blob.
    const bool blobEnds = blob && blobSize > 0 && blob[blobSize - 1] == 0;
    for (int id = -1; id <= CStringEngine::kOwnTextId + 1; ++id) {
        const char* text = engine.GetString(id);
        if (!text)
            __builtin_trap();
        if (*text == 0)
            continue;
        const bool inBlob = blobEnds && text >= blob && text < blob + blobSize;
        if (!inBlob)
            __builtin_trap();
    }
    return engine.GetEntryCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = WriteFuzzInputFile(data, size);
    if (!path)
        return 0;
    // Languages whose entries the archive lacks (all of them when it does
    // not open) take one and the same path: the first of them stands for all.
    int entries = 0;
    bool missingChecked = false;
    for (int language = 0; language < CStringEngine::kLanguageCount; ++language) {
        const bool missing = 2 * language + 1 >= entries;
        if (missing && missingChecked)
            continue;
        entries = Check(path, language);
        missingChecked = missingChecked || 2 * language + 1 >= entries;
    }
    return 0;
}
