#pragma once
// A host of the SWF runtime for tests, benchmarks and fuzz targets: it
// installs the hooks the menu layer installs in the game (file opener over
// files held in memory, fscommand handler, texture loader, log sink) and
// records what they receive. One host is installed at a time; destroying it
// restores the previous hooks.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "swf/bitmap_info.h"

namespace swfrt {
class character;
class vx_file;
}

class CSwfTestHost {
public:
    enum class OpenerMode {
        Files,        // the files added with AddFile; unknown names get an error stream
        None,         // no opener hook registered
        NullStream,   // the hook returns no stream
        ErrorStream,  // the hook returns a stream with error code 1
    };

    struct FsCommand {
        std::string command;
        std::string arguments;
        swfrt::character* movie = nullptr;  // the root clip the command came from
    };
    struct TextureRequest {
        std::string name;
        int width;
        int height;
    };
    struct LogLine {
        bool error;
        std::string text;
    };

    explicit CSwfTestHost(OpenerMode mode = OpenerMode::Files);
    ~CSwfTestHost();
    CSwfTestHost(const CSwfTestHost&) = delete;
    CSwfTestHost& operator=(const CSwfTestHost&) = delete;

    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // Opens by the opener (the runtime calls it through the hook).
    swfrt::vx_file* Open(const char* name);
    // Times the opener was asked for a name (exact spelling).
    int OpenCount(const std::string& name) const;
    int TotalOpens() const { return m_iTotalOpens; }
    // Texture loader answers null while this is off.
    bool m_bGiveTextures = true;
    // Log lines are also printed while this is on.
    bool m_bEcho = false;
    // Off, log lines are still formatted by the runtime but not kept.
    bool m_bKeepLog = true;

    bool LogContains(const std::string& part) const;
    int LogCount(const std::string& part) const;
    void ClearLog() { m_vLog.clear(); }

    std::vector<FsCommand> m_vFsCommands;
    std::vector<TextureRequest> m_vTextures;
    std::vector<LogLine> m_vLog;

private:
    static swfrt::vx_file* OpenerHook(const char* name);
    static void FsCommandHook(swfrt::character* movie, const char* command, const char* arguments);
    static swfrt::video_texture* TextureHook(const char* name, int width, int height);
    static void LogHook(bool is_error, const char* text);

    static CSwfTestHost* s_pCurrent;
    CSwfTestHost* m_pPrevious;
    void* m_pSavedLog;
    void* m_pSavedOpener;
    void* m_pSavedFsCommand;
    void* m_pSavedTexture;
    std::map<std::string, std::vector<uint8_t>> m_mFiles;
    std::map<std::string, int> m_mOpens;
    int m_iTotalOpens = 0;
    OpenerMode m_eMode;
    swfrt::video_texture m_sTexture;
    int m_iNextTexture = 1000;
};
