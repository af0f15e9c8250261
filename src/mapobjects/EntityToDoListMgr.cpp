/*
 * Fills a table of task lists by race and list id, first with defaults taken from the sprite data,
 * then with steps appended from a binary job file, and a second table of job sounds. Both
 * constructors end in Build, which fixes that order. CJobFileReader walks the bytes with bounds
 * checks, and names become numbers through the define lookups. Races 1 to 3 may hold the same list
 * pointer as race 0, which both appending and freeing have to respect.
 */
#include "mapobjects/EntityToDoListMgr.h"

#include <cstdio>
#include <string>

#include "Utils/ByteOrder.h"
#include "baselib/ConfigManager.h"
#include "baselib/Trace.h"
#include "defines/DefineTranslator.h"
#include "main/CfgMgr.h"
#include "main/IGfxManager.h"
#include "platform/DataFolder.h"

// Neither constructor sets this pointer; whoever creates the manager does, and the destructor
// clears it.
CEntityToDoListMgr* g_pEntityToDoListMgr = nullptr;

namespace {

// Smallest encodings, to check counts against the bytes left: every name
// takes at least its end byte.
constexpr size_t kMinStepBytes = 1 + 4 * 4 + 3 + 2;
constexpr size_t kMinListBytes = 1 + 4;
constexpr size_t kMinRaceBytes = 1 + 4;
constexpr size_t kMinSoundBytes = 1 + 1 + 2;

class CJobFileReader {
public:
    CJobFileReader(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}

    size_t Left() const { return m_uSize - m_uPos; }
    // On too few bytes this fails without moving the position or touching v; Byte does the same.
    bool Int(int32_t& v)
    {
        if (Left() < 4)
            return false;
        v = static_cast<int32_t>(ByteOrder::GetLE32(m_pData + m_uPos));
        m_uPos += 4;
        return true;
    }
    bool Byte(uint8_t& v)
    {
        if (Left() < 1)
            return false;
        v = m_pData[m_uPos++];
        return true;
    }
    // Cannot fail: at the end of the data it gives an empty string, so truncation shows up at the
    // next Int, Byte or Count.
    std::string Name()
    {
        std::string s;
        while (m_uPos < m_uSize) {
            const char c = static_cast<char>(m_pData[m_uPos++]);
            if (c == 0 || c == ' ' || c == '/' || c == '\n' || c == '\r' || c == '\t')
                break;
            s.push_back(c);
        }
        return s;
    }
    // A count the rest can hold, at minBytes each.
    bool Count(int32_t& n, size_t minBytes) { return Int(n) && n >= 0 && static_cast<size_t>(n) <= Left() / minBytes; }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
};

// Without a translator every name gives 0, which as a race is race 0 and as a task kind is
// GO_VIRTUAL.
int TranslatedDefine(const std::string& name)
{
    const CDefineTranslator::Holder& t = CDefineTranslator::GetInstance();
    return t ? t->GetValueOfDefine(name.c_str()) : 0;
}

// Without a config manager this gives -1, the value the readers treat as an unknown define.
int ConfigDefine(const std::string& name)
{
    return g_pCfgMgr ? g_pCfgMgr->GetDefineValue(name.c_str()) : -1;
}

int FirstJob(int race, int type)
{
    return g_pGfxManager ? g_pGfxManager->GetHomlingFirstJob(static_cast<unsigned>(race), static_cast<unsigned>(type)) : 0;
}

int FrameCount(int race, int job, int direction)
{
    return g_pGfxManager ? g_pGfxManager->GetHomlingJobFrameCount(static_cast<unsigned>(race), static_cast<unsigned>(job),
                                                                  static_cast<unsigned>(direction))
                         : 0;
}

// True means that the file could be opened; an empty file also gives true, and the readers then
// stop at their first count.
bool ReadFile(const char* name, std::vector<uint8_t>& out)
{
    std::FILE* f = std::fopen(GetFileNameWrite(name), "rb");
    if (!f)
        return false;
    uint8_t buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

// The values are narrowed to the task's field widths, so a frame count of 256 would be stored as
// 0. The parameters not set here keep the zeros of the default constructor.
CEntityTask DefaultTask(int kind, int direction, int duration, int frames, int job, int forward)
{
    CEntityTask t;
    t.m_uKind = static_cast<uint8_t>(kind);
    t.m_uRoleParameter = 0;
    t.m_iDirection = static_cast<int8_t>(direction);
    t.m_uDuration = static_cast<uint8_t>(duration);
    t.m_uFrameCount = static_cast<uint8_t>(frames);
    t.m_uTrigger = 0;
    t.m_uGfxJob = static_cast<uint16_t>(job);
    t.m_uVisible = 1;
    t.m_uForward = static_cast<uint8_t>(forward);
    return t;
}

} // namespace

CEntityToDoListMgr::CEntityToDoListMgr() : m_vJobSoundInfo(kJobSounds)
{
    std::vector<uint8_t> info, sounds;
    const bool hasInfo = ReadFile("GameData/jobInfo.bin", info);
    // Sounds are not even looked for without job info, as Build stops before them in that case.
    const bool hasSounds = hasInfo && ReadFile("GameData/jobSoundList.bin", sounds);
    Build(hasInfo ? &info : nullptr, hasSounds ? &sounds : nullptr);
}

CEntityToDoListMgr::CEntityToDoListMgr(const std::vector<uint8_t>* jobInfo, const std::vector<uint8_t>* jobSounds)
    : m_vJobSoundInfo(kJobSounds)
{
    Build(jobInfo, jobSounds);
}

CEntityToDoListMgr::~CEntityToDoListMgr()
{
    // Race 0 goes last because its pointers tell which lists are shared: an equal pointer is
    // skipped here and freed once in the loop below. Races 1 to 3 share lists with race 0 but not
    // among themselves, so this one comparison is enough.
    for (int r = kRaces - 1; r >= 1; --r) {
        for (int id = 0; id < kLists; ++id) {
            if (m_pJobLists[r][id] != m_pJobLists[0][id])
                delete m_pJobLists[r][id];
            m_pJobLists[r][id] = nullptr;
        }
    }
    for (TaskList*& list : m_pJobLists[0]) {
        delete list;
        list = nullptr;
    }
    // Destroying a second manager must not clear the pointer to the one in use.
    if (g_pEntityToDoListMgr == this)
        g_pEntityToDoListMgr = nullptr;
}

void CEntityToDoListMgr::Build(const std::vector<uint8_t>* jobInfo, const std::vector<uint8_t>* jobSounds)
{
    // Has to come before the files are read: it assigns table slots without freeing what they
    // hold, so run later it could overwrite lists made by ReadJobInfo.
    MakeDefaultLists();
    if (!jobInfo)
        return;
    ReadJobInfo(jobInfo->data(), jobInfo->size());
    m_vJobSoundInfo.assign(kJobSounds, SJobSoundInfo());
    if (jobSounds)
        ReadJobSounds(jobSounds->data(), jobSounds->size());
}

void CEntityToDoListMgr::MakeDefaultLists()
{
    for (int r = 0; r < kRaces; ++r) {
        for (int t = 1; t <= kDefaultTypes; ++t) {
            // Race 0 comes first, with its slot still null, and gets a list if it has a first job.
            // A later race takes over race 0's pointer when there is one; otherwise it gets its
            // own list, or null if it has no job either. So if type 5 has a job just for race 2,
            // slots 0, 1 and 3 stay null.
            const int j = FirstJob(r, t);
            if (j == 0 || m_pJobLists[0][t]) {
                m_pJobLists[r][t] = m_pJobLists[0][t];
                continue;
            }
            m_pJobLists[r][t] = new TaskList{DefaultTask(CEntityTask::WAIT, -1, 1, FrameCount(r, j, 2), j, 1)};
        }
    }
    // Check-in lists sit 60 above their people type: id 65 walks type 5 to the target and then
    // checks it in. Sharing works as in the loop above.
    for (int t = kCheckInListBase + 1; t <= kCheckInListBase + kCheckInTypes; ++t) {
        for (int r = 0; r < kRaces; ++r) {
            const int j = FirstJob(r, t - kCheckInListBase);
            if (j == 0 || m_pJobLists[0][t]) {
                m_pJobLists[r][t] = m_pJobLists[0][t];
                continue;
            }
            const int frames = FrameCount(r, j, 2);
            m_pJobLists[r][t] = new TaskList{DefaultTask(CEntityTask::GO_TO_TARGET, 1, 255, frames, j, 1),
                                             DefaultTask(CEntityTask::CHECKIN, 1, 255, frames, j, 0)};
        }
    }
}

// Needs indices inside the table. A slot shared with race 0 is returned as it is, so a step
// appended for race 2 then appears for each race holding that pointer.
CEntityToDoListMgr::TaskList& CEntityToDoListMgr::ListFor(int race, int id)
{
    TaskList*& list = m_pJobLists[race][id];
    if (!list)
        list = new TaskList;
    return *list;
}

void CEntityToDoListMgr::ReadJobInfo(const uint8_t* data, size_t size)
{
    CJobFileReader in(data, size);
    int32_t races = 0;
    if (!in.Count(races, kMinRaceBytes))
        return;
    for (int32_t r = 0; r < races; ++r) {
        const std::string raceName = in.Name();
        const int race = TranslatedDefine(raceName);
        int32_t lists = 0;
        if (!in.Count(lists, kMinListBytes))
            return;
        for (int32_t l = 0; l < lists; ++l) {
            const std::string listName = in.Name();
            const int id = ConfigDefine(listName);
            // An unknown list is reported but its steps are still read, since the next list starts
            // right after them.
            if (id == -1)
                CTrace::Print("This job list define: %s used in jobInfo.xml but isn't part of J6_AnimListDefines",
                              listName.c_str());
            int32_t steps = 0;
            // Bounds the loop before it starts: a step takes at least 22 bytes, so with 100 bytes
            // left a count above 4 ends the reading. Steps appended so far stay.
            if (!in.Count(steps, kMinStepBytes))
                return;
            const bool tableEntry = race >= 0 && race < kRaces && id >= 0 && id < kLists;
            for (int32_t s = 0; s < steps; ++s) {
                const std::string jobName = in.Name();
                const int job = ConfigDefine(jobName);
                if (job == -1)
                    CTrace::Print("This job define: %s used in jobInfo.xml but isn't part of HomlingDefines", jobName.c_str());
                int32_t p1 = 0, p2 = 0, direction = 0, duration = 0;
                if (!in.Int(p1) || !in.Int(p2) || !in.Int(direction) || !in.Int(duration))
                    return;
                const std::string role = in.Name();
                const std::string kind = in.Name();
                const std::string trigger = in.Name();
                uint8_t forward = 0, visible = 0;
                if (!in.Byte(forward) || !in.Byte(visible))
                    return;
                // An unknown job stays -1 (0xFFFF); other jobs must lie in the sound table.
                if (!tableEntry || job < -1 || job >= kJobSounds)
                    continue;
                // Direction -1 keeps the unit's current one, so there is none to ask for and
                // direction 0 supplies the frame count.
                const int frames = job < 0 ? 0 : FrameCount(race, job, direction == -1 ? 0 : direction);
                if (frames == 1)
                    CTrace::Print("There is a problem with the graphic of %s job define: %s", raceName.c_str(), jobName.c_str());
                CEntityTask t;
                t.m_uKind = static_cast<uint8_t>(TranslatedDefine(kind));
                const int roleValue = role.empty() ? 0 : ConfigDefine(role);
                t.m_uRoleParameter = static_cast<uint8_t>(roleValue < 0 ? 0 : roleValue);
                t.m_iDirection = static_cast<int8_t>(direction);
                // A duration of 0 means one pass of the animation: with 12 frames the step lasts
                // 12 ticks. The result is cut to a byte.
                t.m_uDuration = static_cast<uint8_t>(duration == 0 ? frames : duration);
                t.m_uFrameCount = static_cast<uint8_t>(frames);
                t.m_uTrigger = static_cast<uint8_t>(TranslatedDefine(trigger));
                t.m_uParam1 = static_cast<uint16_t>(p1);
                t.m_uParam2 = static_cast<uint16_t>(p2);
                t.m_uGfxJob = static_cast<uint16_t>(job);
                t.m_uParam3 = 0;
                t.m_uParam4 = 0;
                t.m_uForward = forward;
                t.m_uVisible = visible;
                ListFor(race, id).push_back(t);
            }
        }
    }
}

void CEntityToDoListMgr::ReadJobSounds(const uint8_t* data, size_t size)
{
    CJobFileReader in(data, size);
    int32_t records = 0;
    if (!in.Count(records, kMinSoundBytes))
        return;
    for (int32_t i = 0; i < records; ++i) {
        const int job = ConfigDefine(in.Name());
        const std::string soundName = in.Name();
        const int sound = soundName.empty() ? 0 : ConfigDefine(soundName);
        uint8_t frame = 0, probability = 0;
        if (!in.Byte(frame) || !in.Byte(probability))
            return;
        // Tested after the whole record is read, so that skipping one leaves the reader at the
        // next.
        if (job < 0 || job >= kJobSounds)
            continue;
        SJobSoundInfo& info = m_vJobSoundInfo[static_cast<size_t>(job)];
        info.m_iSoundId = sound;
        info.m_uFrame = frame;
        // A stored 0 stands for 100 percent. A later record for the same job replaces the earlier
        // one.
        info.m_uProbability = probability == 0 ? 100 : probability;
    }
}

// The list stays owned by the manager and may be shared between races, so a change through this
// pointer can reach several of them.
CEntityToDoListMgr::TaskList* CEntityToDoListMgr::HomlingJobList(int race, int id) const
{
    return race >= 0 && race < kRaces && id >= 0 && id < kLists ? m_pJobLists[race][id] : nullptr;
}

void CEntityToDoListMgr::GetJobSoundInfo(int gfxJob, SJobSoundInfo& info) const
{
    info = gfxJob >= 0 && gfxJob < kJobSounds ? m_vJobSoundInfo[static_cast<size_t>(gfxJob)] : SJobSoundInfo();
}
