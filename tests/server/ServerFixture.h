#pragma once
// Starts the online service server on a free loopback port with a temporary data folder (database and
// certificate) and serves on a thread of its own; stops and restarts it on request.
#include "common/TempDir.h"
#include "server/ServerLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
        m_settings.clock = [this] { return std::chrono::steady_clock::now() + std::chrono::seconds(m_nClockAhead.load()); };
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

    // Restarts the server with the settings changed as the test says.
    template <typename Fn> void Restart(Fn fnChange)
    {
        StopServer();
        fnChange(m_settings);
        StartServer();
    }

    uint16_t Port() const { return m_loop->Port(); }
    // Moves the server's clock on, to reach a deadline without waiting for it.
    void MoveClockOn(std::chrono::seconds by) { m_nClockAhead += by.count(); }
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
    std::atomic<int64_t> m_nClockAhead{0};
    std::unique_ptr<CServerLoop> m_loop;
    std::thread m_thread;
};
