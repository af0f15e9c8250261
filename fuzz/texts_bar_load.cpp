// The string engine on arbitrary "texts.bar" files: for every language and
// every id, GetString gives a text that ends inside the language's blob, or
// the empty text when the archive, the language or the offset is damaged.
#include <cstdint>
#include <cstring>

#include "main/StringEngine.h"
#include "support/FuzzInputFile.h"

namespace {

void Check(const char* path, int language)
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
    for (int id = -1; id <= CStringEngine::kOwnTextId + 1; ++id) {
        const char* text = engine.GetString(id);
        if (!text)
            __builtin_trap();
        if (*text == 0)
            continue;
        const bool inBlob = blob && text >= blob && text < blob + blobSize &&
                            std::memchr(text, 0, static_cast<size_t>(blob + blobSize - text));
        if (!inBlob)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = WriteFuzzInputFile(data, size);
    if (!path)
        return 0;
    for (int language = 0; language < CStringEngine::kLanguageCount; ++language)
        Check(path, language);
    return 0;
}
