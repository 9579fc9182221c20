#pragma once
// The GL programs of the effect programs, one per pair of stage sources: effects made of the same
// sources (the same effect loaded by several materials, files that include the same passes) share one
// program, compiled once and linked once, instead of one each. Every user of a program sets all of its
// uniforms before each draw, so sharing changes nothing a draw sees. The table only keeps names and
// counts; the device makes and deletes the GL objects, on the context's thread, where the table is used.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

class CGlProgramTable {
public:
    struct SProgram {
        uint32_t nName = 0;
        int nUsers = 0;
        bool bLinked = false;
        // The link failed: every user fails; the GL program waits for the last one all the same, so its
        // name is not handed out again while users still hold it.
        bool bFailed = false;
        std::string strError;
    };

    // The program of these sources with one more user, or null when there is none yet.
    SProgram* Use(const std::string& strVertex, const std::string& strFragment);
    // Enters a program just made from these sources, with its first user.
    SProgram& Add(const std::string& strVertex, const std::string& strFragment, uint32_t nName);
    // The program of that GL name, or null.
    SProgram* Find(uint32_t nName);
    // One user fewer; true when that was the last and the GL program is to be deleted.
    bool Release(uint32_t nName);
    int GetCount() const { return int(m_mapBySources.size()); }
    template <typename F> void ForEachName(F f) const
    {
        for (const auto& [sources, program] : m_mapBySources)
            f(program.nName);
    }

private:
    std::map<std::pair<std::string, std::string>, SProgram> m_mapBySources;
    std::unordered_map<uint32_t, std::map<std::pair<std::string, std::string>, SProgram>::iterator> m_mapByName;
};
