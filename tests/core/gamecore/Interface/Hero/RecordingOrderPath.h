#pragma once
// An order path that keeps every command the screens issue (type, the parameters that are not 0, target
// and force flag), installed for the lifetime of the object.
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"

#include <map>
#include <vector>

class CStoreable;

struct SIssued {
    int32_t nType = 0;
    std::map<int, int32_t> params;  // the parameters that are not 0
    CStoreable* pTarget = nullptr;
    int bForce = 0;
    CSStringW strText;
};

class CRecordingPath final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override
    {
        SIssued issued{pCommand->GetType(), {}, pCommand->GetTarget(), bForce, pCommand->GetText()};
        for (int i = 0; i < COMMAND_PARAM_COUNT; ++i) {
            if (pCommand->GetParam(i) != 0)
                issued.params[i] = pCommand->GetParam(i);
        }
        m_arrIssued.push_back(issued);
    }
    std::vector<SIssued> m_arrIssued;
};

// Installs a recording path and puts the previous one back.
class CScopedRecordingPath {
public:
    CScopedRecordingPath() : m_pPrevious(SetPlayerOrderPath(&m_path)) {}
    ~CScopedRecordingPath() { SetPlayerOrderPath(m_pPrevious); }
    std::vector<SIssued>& Issued() { return m_path.m_arrIssued; }

private:
    CRecordingPath m_path;
    IPlayerOrderPath* m_pPrevious;
};
