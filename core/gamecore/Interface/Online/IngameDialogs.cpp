#include "gamecore/Interface/Online/IngameDialogs.h"

#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/Online/OnlineConnection.h"

namespace {

// The dialogs answer their own messages; the create message only has to succeed.
int IngameDialogProc(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

} // namespace

bool OpenIngameDialog(CSDialog& dialog, int nTemplate, int nCreateValue)
{
    return CreateDialogFromResource(dialog, nTemplate, nullptr, 0, nullptr) &&
           dialog.OpenDialog(IngameDialogProc, 1, nCreateValue, 0);
}

CSDialog* GetFrontDialog()
{
    const auto& stack = InterfaceRoot().arrStack;
    for (int i = stack.GetSize() - 1; i >= 0; --i)
        if (auto* pDialog = dynamic_cast<CSDialog*>(stack[i].Get()))
            return pDialog;
    return nullptr;
}

CHero* GetLocalPlayerHero()
{
    return dynamic_cast<CHero*>(GetGamePlayers().GetHero(GetSession().m_nLocalPlayer));
}

std::u16string GetOnlineUserGuild()
{
    CZNConnection* pConnection = GetOnlineConnection();
    return pConnection ? pConnection->GetOwnGuild() : std::u16string();
}
