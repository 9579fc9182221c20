/*
 * Reads the calling thread's processor mask once and reuses that copy both to pin the thread and
 * to undo the pin, so Read must succeed before the other methods do anything useful.
 */
#include "platform/clock/ThreadAffinity.h"

#include <pthread.h>

bool CThreadAffinity::Read()
{
    CPU_ZERO(&m_set);
    m_bRead = pthread_getaffinity_np(pthread_self(), sizeof(m_set), &m_set) == 0;
    return m_bRead;
}

bool CThreadAffinity::IsSingleProcessor() const
{
    return m_bRead && CPU_COUNT(&m_set) == 1;
}

int CThreadAffinity::LowestProcessor() const
{
    if (!m_bRead)
        return -1;
    for (int nCpu = 0; nCpu < CPU_SETSIZE; ++nCpu)
        if (CPU_ISSET(nCpu, &m_set))
            return nCpu;
    return -1;
}

bool CThreadAffinity::PinToLowest() const
{
    int nCpu = LowestProcessor();
    if (nCpu < 0)
        return false;
    cpu_set_t one;
    // Pinning builds a mask of its own, so m_set still holds the full set for Apply.
    CPU_ZERO(&one);
    CPU_SET(nCpu, &one);
    return pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0;
}

bool CThreadAffinity::Apply() const
{
    return m_bRead && pthread_setaffinity_np(pthread_self(), sizeof(m_set), &m_set) == 0;
}
