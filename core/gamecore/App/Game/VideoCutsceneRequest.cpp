/*
 * Starts a requested film at once, or parks it in a single static slot while another one plays.
 * The per-frame update empties that slot when playback has ended, so at most one film waits.
 */
#include "gamecore/App/Game/VideoCutsceneRequest.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/VideoCutscene.h"

namespace {

struct SVideoCutsceneRequest {
    bool bWaiting = false;
    CSStringA strName;
    int nOption = 0;
    int bNotify = 0;
};

SVideoCutsceneRequest& WaitingRequest()
{
    static SVideoCutsceneRequest s_request;
    return s_request;
}

}  // namespace

int RequestVideoCutscene(const char* szName, int nOption, int bNotify)
{
    if (!bNotify && (!szName || CFileManager::GetFileTime(szName) == 0))
        return 0;
    if (!IsVideoCutsceneRunning()) {
        PlayVideoCutscene(szName, nOption, bNotify);
        return 1;
    }
    // A missing film still carries its game end; the start finds it missing and asks for the end then.
    WaitingRequest() = {true, CSStringA(szName ? szName : ""), nOption, bNotify};
    return 1;
}

void UpdateVideoCutsceneRequest()
{
    SVideoCutsceneRequest& request = WaitingRequest();
    if (!request.bWaiting || IsVideoCutsceneRunning())
        return;
    // Copied out and cleared before the start, so that a request parked during PlayVideoCutscene
    // would not be wiped by the clearing.
    const SVideoCutsceneRequest waiting = request;
    request = SVideoCutsceneRequest();
    PlayVideoCutscene(waiting.strName.GetText(), waiting.nOption, waiting.bNotify);
}
