#pragma once
// The chat history that the chat windows show, and the chat log files "NetworkChats\Chat001.txt" …
// "Chat999.txt" that keep it when the player's profile asks for it: one file a run, plain ANSI text with
// CR LF, a session header each time a chat channel is joined, a time stamp before every line.
//
// Lines wait in a buffer and are written 32 at a time, and at every game start and end. The run's first
// write makes its file whole and puts it in place at once; later writes append only the buffered lines,
// each batch in one write, so a save costs what it adds however long the run chats. When all 999 numbers
// are taken the oldest file is replaced, never the newest.
// Main thread only.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CChatLog {
public:
    using LocalTime = std::function<std::tm()>;

    static constexpr int MAX_LOG_NUMBER = 999;
    // Buffered lines that make the log write itself.
    static constexpr size_t SAVE_AT_LINES = 32;

    // fnNow gives the local time (tests fix it); empty: the machine's clock.
    explicit CChatLog(LocalTime fnNow = {});

    // The header of the next logged session: the channel joined now. A header still pending is replaced.
    void BeginSession(std::u16string_view channel);
    // A chat line reached the player: into the history, and into the log when bLogging (the profile's
    // switch).
    void AddLine(std::u16string_view text, bool bLogging);
    // Writes the buffered lines; false when the file could not be written (the lines stay buffered).
    bool Save();
    // Deletes every numbered log file; this run's file number is kept.
    void DeleteLogs();

    const std::vector<std::u16string>& GetHistory() const { return m_arrHistory; }
    void ClearHistory() { m_arrHistory.clear(); }
    size_t GetBufferedCount() const { return m_arrBuffer.size(); }
    // This run's log file, empty until the first write.
    const std::string& GetFileName() const { return m_strFileName; }

    // "NetworkChats\Chat%03d.txt".
    static std::string LogFileName(int nNumber);

private:
    void PickFile();
    bool CreateFile(const std::string& strText);
    bool AppendToFile(const std::string& strText);
    std::tm Now() const;

    LocalTime m_fnNow;
    std::vector<std::u16string> m_arrHistory;
    std::vector<std::u16string> m_arrBuffer;
    std::u16string m_strPendingStart;
    std::u16string m_strPendingChannel;
    std::string m_strFileName;
    bool m_bFileStarted = false; // this run's file exists with what it wrote so far
};

// The program's one chat log.
CChatLog& GetChatLog();
