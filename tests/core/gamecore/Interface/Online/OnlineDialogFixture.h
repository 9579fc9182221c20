#pragma once
// The online dialogs' tests: the dialog toolkit over a settings store in a temporary folder, a recording
// game side, and plain templates for the screens a test only passes through. Each test closes the menu
// and the game's connection.
#include "../../network/Online/OnlineTestSide.h"
#include "../Controls/ToolkitFixture.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "platform/registry/RegistryStore.h"

#include <initializer_list>
#include <string>
#include <utility>

class COnlineDialogTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        // As the shell does at start-up: the online rows follow the front end's.
        SetMainMenuRowsRegistrar(RegisterOnlineMainMenuDialogs);
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_settings.Path().string());
    }
    void TearDown() override
    {
        CloseMainMenu(1);
        SetMainMenuRowsRegistrar(nullptr);
        CloseOnlineConnection(0, nullptr);
        GetRegistryStore().Close();
        CToolkitTest::TearDown();
    }
    // Empty dialogs of these names and ids.
    static void WritePlainDialogs(CDialogTemplateWriter& writer, std::initializer_list<std::pair<std::string, int>> dialogs)
    {
        for (const auto& [strName, nId] : dialogs) {
            writer.Define(strName, nId);
            writer.BeginDialog(strName, 0, 0, 200, 100, "WS_VISIBLE");
            writer.EndDialog();
        }
    }
    static std::u16string Text(const CSStringW& strText) { return std::u16string(strText.GetText(), size_t(strText.GetLength())); }

    CTempDir m_settings;
    COnlineTestSide m_side;
};
