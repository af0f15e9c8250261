/*
 * Reads the sprite-info table and the index files of each set into memory and answers lookups in
 * them. EnableGfxFile turns a kind into a list of files and passes each to LoadIndexFile, which
 * gets the bytes from LoadFile, stores them in the set's slot and lets ConvertEntries rewrite the
 * entries in place. A .dil is checked against the size of the loaded .gil and a .jil against that
 * of the .dil, so they must be loaded in that order. The slots own their blocks until RemoveAllGFX
 * frees them.
 */
#include "gfx/GfxManager.h"

#include <cstdio>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "Utils/FillCopies.h"
#include "Utils/GameAlloc.h"
#include "baselib/FileEx.h"
#include "baselib/Lib.h"
#include "baselib/Trace.h"
#include "platform/DataFolder.h"

// The constructor clears g_bWarnArray but not this flag, so a later manager does not print the
// version message again.
bool CGfxManager::g_bWarned = false;
bool CGfxManager::g_bWarnArray[CGfxManager::kSets] = {};

namespace {

// Indexed by EIndexFile, so the order must match the enum.
const char* const kExtensions[CGfxManager::kIndexFiles] = {"gil", "dil", "jil", "sil"};

// The files of each kind: bit n for file n.
int FilesOfKind(int kind)
{
    // Kind 2 goes without the .sil file and kind 8 has only the .gil. An unknown kind gives 0,
    // which EnableGfxFile reports as a failure.
    switch (kind) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return 0xF;
    case 2:
        return 0x7;
    case 8:
        return 0x1;
    default:
        return 0;
    }
}

} // namespace

CGfxManager::CGfxManager() : m_strFolder(GetFileNameWrite("Gfx"))
{
    std::memset(m_aSpriteInfo, 0, sizeof m_aSpriteInfo);
    // Zeroing would not do here: an empty entry has links of kNone, while a link of 0 would name
    // sprite 0.
    FillCopies(m_aCache, SpriteIds::kCount, kEmpty);
    for (bool& w : g_bWarnArray)
        w = false;
}

CGfxManager::~CGfxManager()
{
    RemoveAllGFX(-1);
    UnloadAllSprites();
    if (m_pArchive)
        m_pArchive->Close();
    delete m_pArchive;
}

bool CGfxManager::LoadSpriteInfo()
{
    const game_string path(GetFileNameWrite("spriteinfo.dat"));
    CFileEx file;
    if (!file.Open(path.c_str(), CFile::kReadBinary, false)) {
        QWSupportTracePrintF(3, "CGfxManager::LoadSpriteInfo : can't open %s file", path.c_str());
        return false;
    }
    // A longer file is accepted, and only its first kSpriteInfoBytes are read.
    bool ok = file.Size() >= kSpriteInfoBytes;
    if (!ok)
        QWSupportTracePrintF(3, "CGfxManager::LoadSpriteInfo : version of %s file doesn't correspond to number of sprites",
                             path.c_str());
    else
        ok = file.Read(m_aSpriteInfo, kSpriteInfoBytes, 1) == 1;
    file.Close();
    // A failed read may have filled part of the table, so it is cleared as a whole.
    if (!ok)
        std::memset(m_aSpriteInfo, 0, sizeof m_aSpriteInfo);
    return ok;
}

uint8_t* CGfxManager::LoadFile(const game_string& path, unsigned int* size, unsigned int version)
{
    CFileEx file;
    if (!file.Open(path.c_str(), CFile::kReadBinary, false)) {
        QWSupportTracePrintF(2, "File %s could not be opened!", path.c_str());
        return nullptr;
    }
    const int bytes = file.Size();
    if (bytes < 1) {
        QWSupportTracePrintF(2, "CGfxManager::LoadFile : Couldn't get size of : %s", path.c_str());
        file.Close();
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(GameAlloc(static_cast<unsigned int>(bytes), __FILE__, __LINE__));
    const bool read = block && file.Read(block, bytes, 1) == 1;
    file.Close();
    if (!read) {
        QWSupportTracePrintF(2, "CGfxManager::LoadFile : Couldn't read : %s", path.c_str());
        GameFree(block);
        return nullptr;
    }
    if (size)
        *size = static_cast<unsigned int>(bytes);
    // The version is the little-endian word in bytes 16 to 19, so a file of fewer than 20 bytes is
    // returned unchecked; LoadIndexFile rejects it later by its size.
    if (version != kAnyVersion && bytes >= kIndexHeader) {
        const uint32_t found = ByteOrder::GetLE32(block + 16);
        if (found != version) {
            QWSupportTracePrintF(2, "Version incorrect for file \"%s\"!\nNeeded: %d, Got: %d !", path.c_str(),
                                 static_cast<int>(version), static_cast<int>(found));
            if (!g_bWarned) {
                m_strError = game_string("Wrong version of file \"") + path + game_string("\"!");
                std::printf("%s: %s\n", "Error!", m_strError.c_str());
                std::fflush(stdout);
                g_bWarned = true;
            }
        }
    }
    return block;
}

int CGfxManager::LoadIndexFile(EIndexFile file, unsigned int set, unsigned int version)
{
    if (set >= static_cast<unsigned int>(kSets))
        return 0;
    SIndexSlot& slot = m_aSlots[file][set];
    // A loaded slot is kept as it is, and the version asked for is not compared again.
    if (slot.block)
        return 1;
    char path[kPathSize];
    const int n = std::snprintf(path, sizeof path, "%s/%u.%s", m_strFolder.c_str(), set, kExtensions[file]);
    // snprintf returns the length it needed, so 260 or more means that the path was cut.
    if (n < 0 || n >= static_cast<int>(sizeof path)) {
        QWSupportTracePrintF(2, "CGfxManager: path of gfx file %u too long", set);
        return 0;
    }
    unsigned int size = 0;
    uint8_t* block = LoadFile(game_string(path), &size, version);
    if (!block)
        return 0;
    if (size < static_cast<unsigned int>(kIndexHeader)) {
        // No version and no entries: as good as empty.
        QWSupportTracePrintF(2, "CGfxManager::LoadFile : %s is shorter than its header", path);
        GameFree(block);
        return 0;
    }
    slot.block = block;
    slot.size = size;
    // Bytes after the last whole entry are ignored: a size of 30 gives (30 - 20) / 4 = 2 entries.
    // Size and count must be set before the conversion, which reads the count; the next file's
    // conversion reads the size.
    slot.count = (size - kIndexHeader) / 4;
    ConvertEntries(file, set);
    return 1;
}

void CGfxManager::ConvertEntries(EIndexFile file, unsigned int set)
{
    SIndexSlot& slot = m_aSlots[file][set];
    if (file == kSil)
        return;
    // .dil entries point into the .gil file, .jil entries into the .dil file.
    const uint32_t targetSize = file == kGil ? 0 : m_aSlots[file - 1][set].size;
    // With a target of 40 bytes the valid offsets are 20, 24, 28, 32 and 36; 22 falls between
    // entries and 40 lies past the end, so both become 20. The end test adds in 64 bits, since an
    // offset near the 32-bit limit would otherwise wrap and pass. If the target is not loaded its
    // size is 0 and every entry becomes 20.
    for (uint32_t i = 0; i < slot.count; ++i) {
        uint8_t* p = slot.block + kIndexHeader + 4 * i;
        uint32_t e = ByteOrder::GetLE32(p);
        if (file == kGil) {
            if (e == 0)
                e = kIndexHeader;
        } else if (e < static_cast<uint32_t>(kIndexHeader) || (e - kIndexHeader) % 4 != 0 ||
                   static_cast<uint64_t>(e) + 4 > targetSize) {
            e = kIndexHeader;  // 0 and every offset that names no entry: the first
        }
        ByteOrder::PutLE32(p, e);
    }
}

int CGfxManager::LoadGilFile(unsigned int set, unsigned int version)
{
    return LoadIndexFile(kGil, set, version);
}

int CGfxManager::LoadDilFile(unsigned int set, unsigned int version)
{
    return LoadIndexFile(kDil, set, version);
}

int CGfxManager::LoadJilFile(unsigned int set, unsigned int version)
{
    return LoadIndexFile(kJil, set, version);
}

int CGfxManager::LoadSilFile(unsigned int set, unsigned int version)
{
    return LoadIndexFile(kSil, set, version);
}

int CGfxManager::EnableGfxFile(unsigned int set, int kind, bool, unsigned int version)
{
    QWSupportTracePrintF(2, "GfxManager: Enabling GfxFile %d", static_cast<int>(set));
    const int files = FilesOfKind(kind);
    if (files == 0) {
        std::printf("GfxManager: gfx file kind %d is not known\n", kind);
        std::fflush(stdout);
        return 0;
    }
    // Ascending order loads each target before the file that points into it. At the first failure
    // the files already loaded stay in their slots.
    for (int f = kGil; f < kIndexFiles; ++f)
        if ((files & (1 << f)) && !LoadIndexFile(static_cast<EIndexFile>(f), set, version))
            return 0;
    return 1;
}

int CGfxManager::RemoveAllGFX(int set)
{
    int first = 0;
    int last = kSets - 1;
    if (set != -1) {
        QWSupportTracePrintF(2, "GfxManager: Disabling GfxFile %d", set);
        if (set < 0 || set >= kSets)
            return 1;
        first = last = set;
    }
    for (int s = first; s <= last; ++s)
        for (auto& slots : m_aSlots) {
            SIndexSlot& slot = slots[s];
            if (!slot.block)
                continue;
            GameFree(slot.block);
            slot.block = nullptr;
            // A size of 0 keeps a later .dil or .jil from being checked against a freed block. The
            // count may stay, because GetIndexEntry tests the block first.
            slot.size = 0;
        }
    return 1;
}

void CGfxManager::DisableGfxFile(int set)
{
    RemoveAllGFX(set);
}

bool CGfxManager::IsGfxFileLoaded(int set) const
{
    return set >= 0 && set < kSets && m_aSlots[kGil][set].block != nullptr;
}

SSpriteInfo CGfxManager::GetSpriteInfo(int id) const
{
    if (!SpriteIds::IsValid(id))
        return SSpriteInfo();
    return SSpriteInfo::FromBytes(m_aSpriteInfo + SSpriteInfo::kBytes * id);
}

uint32_t CGfxManager::GetIndexEntry(EIndexFile file, int set, uint32_t i) const
{
    if (set < 0 || set >= kSets)
        return 0;
    const SIndexSlot& slot = m_aSlots[file][set];
    if (!slot.block || i >= slot.count)
        return 0;
    // Converted .gil, .dil and .jil entries are never 0, so for them a result of 0 means that
    // there is no such entry; a .sil entry is kept as read and can itself be 0.
    return ByteOrder::GetLE32(slot.block + kIndexHeader + 4 * i);
}
