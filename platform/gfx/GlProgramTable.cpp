/*
 * Keeps each program under its source pair and finds it by GL name through an iterator into that
 * map, which stays valid while other programs come and go.
 */
#include "platform/gfx/GlProgramTable.h"

CGlProgramTable::SProgram* CGlProgramTable::Use(const std::string& strVertex, const std::string& strFragment)
{
    const auto it = m_mapBySources.find({strVertex, strFragment});
    if (it == m_mapBySources.end())
        return nullptr;
    ++it->second.nUsers;
    return &it->second;
}

CGlProgramTable::SProgram& CGlProgramTable::Add(const std::string& strVertex, const std::string& strFragment,
                                                uint32_t nName)
{
    const auto it = m_mapBySources.insert_or_assign({strVertex, strFragment}, SProgram{nName, 1, false, false, {}}).first;
    m_mapByName[nName] = it;
    return it->second;
}

CGlProgramTable::SProgram* CGlProgramTable::Find(uint32_t nName)
{
    const auto it = m_mapByName.find(nName);
    return it == m_mapByName.end() ? nullptr : &it->second->second;
}

bool CGlProgramTable::Release(uint32_t nName)
{
    const auto it = m_mapByName.find(nName);
    // With two users, the first release takes the count from 2 to 1 and returns false; the second
    // reaches 0 and removes both entries. An unknown name also returns false.
    if (it == m_mapByName.end() || --it->second->second.nUsers > 0)
        return false;
    // The iterator is read from the name entry, so that entry must be erased last.
    m_mapBySources.erase(it->second);
    m_mapByName.erase(it);
    return true;
}
