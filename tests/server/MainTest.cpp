/*
 * Runs the server program as a child process and checks that an account made before a SIGKILL can
 * still log in once a second process opens the same data folder, and that SIGTERM ends the program
 * with exit code 0. Start returns once the listening line on the child's output has given the
 * port, so Port means something only after Start returned true. Kill signals the child, waits for
 * it and stores the raw wait status that ExitStatus returns.
 */
#include "TempDir.h"
#include "ZnTestClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The server program on a free loopback port, its output read until it says where it listens.
class CServerProcess {
public:
    bool Start(const std::string& strDataFolder)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> args = {QM_ONLINE_SERVER, "--port", "0", "--data-folder", strDataFolder,
            "--password-passes", "1", "--password-memory", "8"};
        // posix_spawn wants writable char pointers and a null at the end. They point into the
        // strings of args, so args must stay unchanged until the spawn.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int nResult = posix_spawn(&m_nPid, QM_ONLINE_SERVER, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its write end, so that a child that exits before it listens ends the
        // reading loop with end-of-file instead of leaving it blocked.
        close(pipeFds[1]);
        m_pOutput = fdopen(pipeFds[0], "r");
        if (nResult != 0 || !m_pOutput)
            return false;
        char szLine[512];
        while (std::fgets(szLine, sizeof szLine, m_pOutput)) {
            unsigned nPort = 0;
            if (std::sscanf(szLine, "quellmoor-online listening on 127.0.0.1:%u", &nPort) == 1) {
                m_nPort = static_cast<uint16_t>(nPort);
                return true;
            }
        }
        return false;
    }

    void Kill(int nSignal)
    {
        if (m_nPid > 0) {
            kill(m_nPid, nSignal);
            int nStatus = 0;
            waitpid(m_nPid, &nStatus, 0);
            m_nExitStatus = nStatus;
        }
        // With the pid cleared, the destructor's Kill after an explicit one signals nothing, and
        // the stored status stays.
        m_nPid = -1;
        if (m_pOutput)
            std::fclose(m_pOutput);
        m_pOutput = nullptr;
    }

    ~CServerProcess() { Kill(SIGKILL); }
    uint16_t Port() const { return m_nPort; }
    int ExitStatus() const { return m_nExitStatus; }

private:
    pid_t m_nPid = -1;
    FILE* m_pOutput = nullptr;
    uint16_t m_nPort = 0;
    int m_nExitStatus = 0;
};

} // namespace

TEST(ServerProgram, AConfirmedAccountSurvivesAKillAndSigtermStopsCleanly)
{
    CTempDir data;
    std::string certificate = data.File("server.crt");
    {
        CServerProcess server;
        ASSERT_TRUE(server.Start(data.Path().string()));
        CZnTestClient client;
        ASSERT_TRUE(client.ConnectAs(server.Port(), certificate, "Aria"));
        server.Kill(SIGKILL);
    }
    CServerProcess server;
    ASSERT_TRUE(server.Start(data.Path().string()));
    CZnTestClient client;
    ASSERT_TRUE(client.Connect(server.Port(), certificate));
    EXPECT_EQ(client.Login("Aria", "secret-Aria", false), 0u);
    server.Kill(SIGTERM);
    // WIFEXITED is false for a process that died of the signal itself, so the program has to catch
    // SIGTERM and exit on its own.
    EXPECT_TRUE(WIFEXITED(server.ExitStatus()));
    EXPECT_EQ(WEXITSTATUS(server.ExitStatus()), 0);
}
