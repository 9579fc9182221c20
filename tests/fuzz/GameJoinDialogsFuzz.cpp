// Drives the host's dialogs of a join into a running game as peers' events and the host's player drive
// them, over the demo's interface set on the null device. Input: byte pairs (operation, player 1-4):
//   op % 6 == 0  the player asks to join (the question)
//             1  every dialog closes, as at a screen-mode change or at shut-down
//             2  the player leaves
//             3  the player is served (bit 3: being sent the game)
//             4  the top dialog is answered as its Yes button does (bit 3: No)
//             5  the player's share of the game sent moves (the second byte's high bits)
// Afterwards every player leaves and the dialogs close.
#include "FuzzInterface.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetFile.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "tools/lib/DemoInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Answers nothing back: the layer's side of a join is not what is fuzzed here.
class CFuzzJoinHost final : public IJoinSessionHost {
public:
    void AnswerJoinRequest(uint32_t, bool) override {}
    void CancelJoin(uint32_t) override {}
    void EndSession() override {}
    float GetReceivedFraction() override { return 0.5f; }
};

void Step(uint8_t nOp, uint8_t nArgument)
{
    const uint32_t nPlayer = 1 + nArgument % 4;
    switch (nOp % 6) {
    case 0:
        ShowDynamicConnectionRequest(nPlayer, u"Joiner" + std::u16string(1, char16_t(u'0' + nPlayer)));
        break;
    case 1:
        CloseAllDialogs(1);
        break;
    case 2:
        RemoveDynamicConnectionClient(nPlayer, false);
        break;
    case 3:
        UpdateDynamicConnectionSending((nOp & 8) != 0, u"Joiner", nPlayer);
        break;
    case 4: {
        auto& arrStack = InterfaceRoot().arrStack;
        if (arrStack.GetSize() > 0)
            SendToRootDialog(arrStack[arrStack.GetSize() - 1].Get(), DMSG_COMMAND, (nOp & 8) ? IDNO : IDYES, 0);
        break;
    }
    default:
        if (CDynamicConnectionSendingDialog* pSending = GetDynamicConnectionSendingDialog())
            pSending->OnSendingProgress(nPlayer, nArgument >> 2, 63);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The demo's interface files are in the data folder before it is mounted.
    std::string strError;
    const std::string strData = FuzzDataFolder() + "/data";
    if (!WriteDemoInterface(strData, strError) || !WriteDemoInterfaceFonts(strData, strError))
        std::abort();
    SetUpFuzzInterface();
    InstallInterfaceSetFileReader();
    InstallDialogToolkit();
    static CFuzzJoinHost s_host;
    SetJoinSessionHost(&s_host);
    if (!LoadInterfaceSet("Interface\\GameInterface.dat"))
        std::abort();
    // The dialogs go before the set and the device at exit, so the leak check sees what an input left.
    std::atexit([] {
        CloseAllDialogs(1);
        UnloadInterfaceSet();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 64)
        return 0;
    for (size_t i = 0; i + 1 < nSize; i += 2)
        Step(pData[i], pData[i + 1]);
    for (uint32_t nPlayer = 1; nPlayer <= 4; ++nPlayer)
        RemoveDynamicConnectionClient(nPlayer, false);
    CloseAllDialogs(1);
    return 0;
}
