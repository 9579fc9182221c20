#pragma once
#include <mutex>

// A re-entrant lock, as the program's critical sections are: the owning thread may enter it again.
class CCriticalSection {
public:
    void Enter() { m_mutex.lock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Enters by trying and, while the try fails, sleeping 1 ms before the next try.
void EnterCriticalSectionSpin(CCriticalSection& section);

// Holds a section, entered with EnterCriticalSectionSpin, for a scope.
class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CCriticalSection& section) : m_section(section) { EnterCriticalSectionSpin(section); }
    ~CCriticalSectionLock() { m_section.Leave(); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    CCriticalSection& m_section;
};
