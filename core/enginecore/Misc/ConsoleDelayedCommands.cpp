// Delayed lines: "due[,interval[,repeat]]:line" queues the line for a game tick ('+' relative to the
// current tick, "++" relative to the last due tick); each tick runs what has come due.
#include "enginecore/Misc/Console.h"

#include "enginecore/Misc/ErrorReport.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool IsValidTimeField(int64_t nValue)
{
    return nValue >= 0 && nValue <= INT32_MAX;
}

} // namespace

int CConsole::ExecuteDelayedLine(const char* szLine, bool bEcho)
{
    int nMode = 0;
    const char* pTime = szLine;
    if (*pTime == '+') {
        nMode = 1;
        if (*++pTime == '+') {
            nMode = 2;
            ++pTime;
        }
    }
    const char* pColon = std::strchr(pTime, ':');
    if (!pColon)
        return ExecuteCommandLine(szLine, bEcho);

    char szTime[MAX_LINE + 1];
    std::memcpy(szTime, pTime, size_t(pColon - pTime));
    szTime[pColon - pTime] = 0;
    int64_t nDueTick = 0;
    int64_t nInterval = 0;
    int64_t nRepeat = 0;
    // A missing due tick (-1) and values beyond 32 bits count as negative: the line is refused.
    if (*ParseTimeSpec(szTime, nDueTick, nInterval, nRepeat) || !IsValidTimeField(nDueTick) ||
        !IsValidTimeField(nInterval) || !IsValidTimeField(nRepeat))
        return 0;
    return QueueCommand(nMode, uint32_t(nDueTick), int32_t(nInterval), int32_t(nRepeat), pColon + 1);
}

const char* CConsole::ParseTimeSpec(const char* szText, int64_t& nDueTick, int64_t& nInterval, int64_t& nRepeat)
{
    int64_t* apFields[3] = {&nDueTick, &nInterval, &nRepeat};
    nDueTick = -1;
    nInterval = 0;
    nRepeat = 0;
    const char* p = szText;
    for (int nField = 0; nField < 3; ++nField) {
        if (*p >= '0' && *p <= '9') {
            char* pEnd = nullptr;
            const long long nValue = std::strtoll(p, &pEnd, 0);
            if (*pEnd && *pEnd != ' ' && *pEnd != '\t' && *pEnd != ',')
                return p;
            *apFields[nField] = nValue;
            p = SkipBlanks(pEnd);
        }
        if (*p != ',' || nField == 2)
            return p;
        p = SkipBlanks(p + 1);
    }
    return p;
}

int CConsole::QueueCommand(int nMode, uint32_t nTick, int32_t nInterval, int32_t nRepeatCount, const char* szLine)
{
    uint32_t nDueTick = nTick;
    if (nMode == 1)
        nDueTick += m_nCurrentTick;
    else if (nMode == 2)
        nDueTick += m_nLastDueTick;
    if (nDueTick < m_nCurrentTick) {
        Print("It's too late\n");
        return 0;
    }
    if (m_queue.GetSize() >= MAX_QUEUED_LINES) {
        if (!m_bQueueFullReported)
            REPORT_ERROR("Console: %d delayed lines wait already; \"%s\" and further lines are dropped",
                         MAX_QUEUED_LINES, szLine);
        m_bQueueFullReported = true;
        return 0;
    }
    m_nLastDueTick = nDueTick;
    m_queue.InsertSorted(CRef<CNCmd>(new CNCmd(nDueTick, nInterval, nRepeatCount, szLine)));
    return 1;
}

bool CConsole::Tick()
{
    const uint32_t nTick = ++m_nCurrentTick;
    // Lines queued for the tick that was current when they were queued are due as well: they run now,
    // one tick later than asked, instead of being dropped unrun.
    for (int i = 0; i < m_queue.GetSize(); ++i) {
        const CRef<CNCmd> pEntry = m_queue[i]; // the run may change the queue; the entry stays alive
        if (pEntry->m_nDueTick > nTick)
            break;
        if (pEntry->m_nInterval != 0 && pEntry->m_nRepeatCount != 1) {
            const int32_t nRemaining = pEntry->m_nRepeatCount ? pEntry->m_nRepeatCount - 1 : 0;
            QueueCommand(0, m_nCurrentTick + uint32_t(pEntry->m_nInterval), pEntry->m_nInterval, nRemaining,
                         pEntry->m_strLine);
        }
        Execute(pEntry->m_strLine, false, true);
    }

    int nDone = 0;
    while (nDone < m_queue.GetSize() && m_queue[nDone]->m_nDueTick <= m_nCurrentTick)
        ++nDone;
    if (nDone)
        m_queue.RemoveAt(0, nDone);
    return nDone > 0;
}
