/*
 * Looks up texts by id in the archive entries of one language. The constructors run OpenArchive,
 * which stores the blob and table pointers only after both entries passed its checks. A null
 * m_pBlob therefore marks every failure, and GetString needs no other test for it.
 */
#include "main/StringEngine.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/Trace.h"
#include "platform/DataFolder.h"

CStringEngine* g_pStringEngine = nullptr;

namespace {

int ValidLanguage(int language)
{
    return language >= 0 && language < CStringEngine::kLanguageCount ? language : 0;
}

} // namespace

CStringEngine::CStringEngine(int language) : m_iLanguage(ValidLanguage(language)), m_strPath(GetFileNameWrite("texts.bar"))
{
    OpenArchive();
}

CStringEngine::CStringEngine(int language, const char* path) : m_iLanguage(ValidLanguage(language)), m_strPath(path)
{
    OpenArchive();
}

CStringEngine::~CStringEngine()
{
    Close();
}

void CStringEngine::OpenArchive()
{
    if (m_strPath.empty() || !Open(m_strPath.c_str(), 1)) {
        CTrace::Print("CStringEngine: Couldn't open '%s'", m_strPath.c_str());
        return;
    }
    // Language 2 has its blob in entry 4 and its table in entry 5, so the archive needs at least 6
    // entries for it.
    const int blobEntry = 2 * m_iLanguage;
    const int tableEntry = blobEntry + 1;
    if (GetEntryCount() <= tableEntry) {
        CTrace::Print("CStringEngine: '%s' has no texts for language %d", m_strPath.c_str(), m_iLanguage);
        return;
    }
    const uint32_t blobSize = static_cast<uint32_t>(GetSize(blobEntry));
    const uint32_t tableSize = static_cast<uint32_t>(GetSize(tableEntry));
    CFileEx* blob = GetDataStream(blobEntry);
    const uint8_t* blobPtr = blob ? static_cast<const uint8_t*>(blob->GetCurPtr()) : nullptr;
    CFileEx* table = GetDataStream(tableEntry);
    const uint8_t* tablePtr = table ? static_cast<const uint8_t*>(table->GetCurPtr()) : nullptr;
    // A blob must end with a text's zero, so that every text in it ends.
    if (!blobPtr || !tablePtr || blobSize == 0 || blobPtr[blobSize - 1] != 0) {
        CTrace::Print("CStringEngine: texts of language %d in '%s' are damaged", m_iLanguage, m_strPath.c_str());
        return;
    }
    m_pBlob = blobPtr;
    m_uBlobSize = blobSize;
    m_pTable = tablePtr;
    m_uTableSize = tableSize;
}

const char* CStringEngine::GetString(int id) const
{
    if (!m_pBlob)
        return "";
    uint32_t offset = 0;
    if (id >= kFirstId && id <= kLastId) {
        // Id 3 reads table bytes 12 to 15. A table shorter than 16 bytes gives an empty text for
        // it.
        const uint32_t at = static_cast<uint32_t>(id) * 4;
        if (at + 4 > m_uTableSize)
            return "";
        offset = ByteOrder::GetLE32(m_pTable + at);
    }
    // Checking the start is enough: the blob's last byte is zero, so a text that begins inside it
    // also ends inside it.
    if (offset >= m_uBlobSize)
        return "";
    return reinterpret_cast<const char*>(m_pBlob + offset);
}
