#pragma once
// Starts the online service server on a free loopback port with a temporary data folder (database and
// certificate) and serves on a thread of its own; stops and restarts it on request.
#include "common/TempDir.h"
#include "server/ServerLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

class CServerFixture : public ::testing::Test {
protected:
    void SetUp() override { StartServer(); }
    void TearDown() override { StopServer(); }

    void StartServer()
    {
        m_settings.nPort = 0;
        m_settings.strDataFolder = m_data.Path().string();
        m_loop = std::make_unique<CServerLoop>();
        std::string strError;
        ASSERT_TRUE(m_loop->Start(m_settings, strError)) << strError;
        m_thread = std::thread([this] { m_loop->Run(); });
    }

    void StopServer()
    {
        if (!m_loop)
            return;
        m_loop->Stop();
        m_thread.join();
        m_loop.reset();
    }

    uint16_t Port() const { return m_loop->Port(); }
    const std::string& Certificate() const { return m_loop->CertificatePath(); }

    // The least cost libsodium allows keeps account creation quick in tests.
    static SServerSettings QuickSettings()
    {
        SServerSettings settings;
        settings.service.passwordCost = {1, 8192};
        return settings;
    }

    CTempDir m_data;
    SServerSettings m_settings = QuickSettings();
    std::unique_ptr<CServerLoop> m_loop;
    std::thread m_thread;
};
