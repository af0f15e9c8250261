#pragma once
// The job lists (to-do lists) of the people units, one per race and
// job-list id, built once per game: a default list for every people-unit
// type from the sprite data, then the steps of "GameData/jobInfo.bin"
// appended; and the job sounds of "GameData/jobSoundList.bin". Races 1 to
// 3 often share race 0's very list; each list is freed once.
//
// jobInfo.bin (little-endian): race count, then per race its name, the
// list count and per list its name, the step count and per step: job
// name, parameter 1, parameter 2, direction, duration (i32 each), role
// parameter, task kind and trigger names, forward and visible (u8). A name
// ends at the first 0, space, '/', line feed, carriage return or tab (which
// is consumed) or at the end. jobSoundList.bin: record count, then per
// record job name, sound name, frame and probability (u8).
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "mapobjects/EntityTask.h"

struct SJobSoundInfo {
    int32_t m_iSoundId = 0;      // 0 or less: none
    uint8_t m_uProbability = 0;  // percent; 100 always
    uint8_t m_uFrame = 0;
};

class CEntityToDoListMgr {
public:
    using TaskList = std::list<CEntityTask>;

    static constexpr int kRaces = 4;
    static constexpr int kLists = 242;
    static constexpr int kJobSounds = 316;
    static constexpr int kDefaultTypes = 60;
    static constexpr int kCheckInListBase = 60;
    static constexpr int kCheckInTypes = 59;

    // Builds everything from the data folder's files.
    CEntityToDoListMgr();
    // The same from file contents at hand; null stands for a missing file.
    CEntityToDoListMgr(const std::vector<uint8_t>* jobInfo, const std::vector<uint8_t>* jobSounds);
    ~CEntityToDoListMgr();
    CEntityToDoListMgr(const CEntityToDoListMgr&) = delete;
    CEntityToDoListMgr& operator=(const CEntityToDoListMgr&) = delete;

    // Null when no list exists (or outside the table).
    TaskList* HomlingJobList(int race, int id) const;
    // An empty record for a job outside the table.
    void GetJobSoundInfo(int gfxJob, SJobSoundInfo& info) const;

    TaskList* m_pJobLists[kRaces][kLists] = {};
    std::vector<SJobSoundInfo> m_vJobSoundInfo;

private:
    void Build(const std::vector<uint8_t>* jobInfo, const std::vector<uint8_t>* jobSounds);
    void MakeDefaultLists();
    // Blocks outside the tables are read and skipped; reading stops at a
    // count the rest of the data cannot hold.
    void ReadJobInfo(const uint8_t* data, size_t size);
    void ReadJobSounds(const uint8_t* data, size_t size);
    TaskList& ListFor(int race, int id);
};

extern CEntityToDoListMgr* g_pEntityToDoListMgr;
