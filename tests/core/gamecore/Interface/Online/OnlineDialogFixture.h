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
#include <memory>
#include <vector>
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
    // The game's connection, logged in (with a guild when one is named) over a stream the test feeds.
    void ConnectFake(const std::string& strGuild = "")
    {
        SZnLoginReply reply;
        reply.strGuild = strGuild;
        m_pStream = LogInGameConnectionOverFakeStream(m_log, reply);
        m_nSentMark = m_pStream->sent.size();
    }
    // Lines the connection sent since the last call (or since the login).
    std::vector<std::string> Sent()
    {
        std::vector<std::string> lines = m_pStream->SentLines(m_nSentMark);
        m_nSentMark = m_pStream->sent.size();
        return lines;
    }
    static std::u16string Text(const CSStringW& strText) { return std::u16string(strText.GetText(), size_t(strText.GetLength())); }

    CTempDir m_settings;
    COnlineTestSide m_side;
    CFakeNetStream::SLog m_log;
    CFakeNetStream* m_pStream = nullptr;
    size_t m_nSentMark = 0;
};
