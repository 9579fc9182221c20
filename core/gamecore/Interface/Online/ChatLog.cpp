/*
 * Collects chat lines in a history and, for those to be logged, also in a buffer that is converted
 * to ANSI text and written in batches. BeginSession only prepares a header; AddLine puts it ahead
 * of the next logged line and calls Save once the buffer is full. Save picks a file name when none
 * is set, creates the file and appends to it from then on. m_strFileName and m_bFileStarted carry
 * that state between calls, and the name can be set while the file does not exist yet.
 */
#include "gamecore/Interface/Online/ChatLog.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "gamecore/Interface/Items/RichTextTag.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

std::u16string Ascii(const char* szText)
{
    return std::u16string(szText, szText + std::char_traits<char>::length(szText));
}

// The values are passed as day, month, year, hour, minute, second, so a format has to take them in
// that order. std::tm counts months from 0 and years from 1900: tm_mon 0 and tm_year 100 print as
// 01 and 2000.
std::u16string FormatTime(const char* szFormat, const std::tm& time)
{
    char szText[64];
    std::snprintf(szText, sizeof szText, szFormat, time.tm_mday, time.tm_mon + 1, time.tm_year + 1900, time.tm_hour,
                  time.tm_min, time.tm_sec);
    return Ascii(szText);
}

// A line as it is written: without markup, each "\n" pair a new line indented to two past the first colon.
std::u16string LogLineText(std::u16string_view line)
{
    // Tags are stripped first, so the colon's position is counted in the text that reaches the
    // file. A colon at index 3 gives five spaces; none, or one at index 0, gives no indent.
    const std::u16string strPlain = StripTextTags(line);
    const size_t nColon = strPlain.find(u':');
    const std::u16string strIndent(nColon == std::u16string::npos || nColon == 0 ? 0 : nColon + 2, u' ');
    std::u16string strOut;
    for (size_t i = 0; i < strPlain.size(); ++i) {
        if (strPlain[i] == u'\\' && i + 1 < strPlain.size() && strPlain[i + 1] == u'n') {
            strOut += u"\r\n" + strIndent;
            ++i;
        } else {
            strOut += strPlain[i];
        }
    }
    return strOut + u"\r\n";
}

std::string ToAnsi(const std::u16string& strText)
{
    // Leaves room for two bytes per UTF-16 unit, then cuts to the length returned. A zero or
    // negative result yields an empty string.
    std::string strOut(strText.size() * 2 + 1, '\0');
    const int nLength = WideToAnsi(strOut.data(), static_cast<int>(strOut.size()), strText.c_str(),
                                   static_cast<int>(strText.size()));
    strOut.resize(size_t(nLength > 0 ? nLength : 0));
    return strOut;
}

// Logs are written below the user folder, where a log of an earlier run lies whether the file system has
// registered its name or not.
std::filesystem::path HostLogPath(const std::string& strName)
{
    return std::filesystem::path(ToHostPath(JoinVfsPath(GetUserFolder(), strName.c_str())).GetText());
}

// The last write of a log; nothing when there is none.
std::optional<std::filesystem::file_time_type> LogTime(const std::string& strName)
{
    std::error_code error;
    // The error_code overload does not throw; a failed query counts as no log.
    const auto time = std::filesystem::last_write_time(HostLogPath(strName), error);
    return error ? std::nullopt : std::optional(time);
}

} // namespace

CChatLog::CChatLog(LocalTime fnNow) : m_fnNow(std::move(fnNow)) {}

std::tm CChatLog::Now() const
{
    if (m_fnNow)
        return m_fnNow();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string CChatLog::LogFileName(int nNumber)
{
    char szName[40];
    std::snprintf(szName, sizeof szName, "NetworkChats\\Chat%03d.txt", nNumber);
    return szName;
}

void CChatLog::BeginSession(std::u16string_view channel)
{
    // Nothing enters the buffer here, so a channel in which no line is logged leaves no header.
    // The time is that of this call, not of the first line.
    m_strPendingStart = FormatTime("Session Start:  %02d/%02d/%04d  %02d:%02d:%02d", Now());
    m_strPendingChannel = u"Session ZarnoNet Channel:  " + std::u16string(channel);
}

void CChatLog::AddLine(std::u16string_view text, bool bLogging)
{
    m_arrHistory.emplace_back(text);
    if (!bLogging)
        return;
    // A non-empty start text is the flag that a header waits. The empty entry becomes a bare line
    // end that sets the header off from this run's earlier output.
    if (!m_strPendingStart.empty()) {
        if (!m_arrBuffer.empty() || !m_strFileName.empty())
            m_arrBuffer.emplace_back();
        m_arrBuffer.push_back(std::move(m_strPendingStart));
        m_arrBuffer.push_back(std::move(m_strPendingChannel));
        // A moved-from string has an unspecified value, so both are cleared explicitly; the header
        // could otherwise be added again.
        m_strPendingStart.clear();
        m_strPendingChannel.clear();
    }
    const std::tm now = Now();
    char szStamp[16];
    std::snprintf(szStamp, sizeof szStamp, "[%02d:%02d:%02d] ", now.tm_hour, now.tm_min, now.tm_sec);
    m_arrBuffer.push_back(Ascii(szStamp) + std::u16string(text));
    // After a failed save the buffer stays at or above the limit, so the next logged line tries
    // again.
    if (m_arrBuffer.size() >= SAVE_AT_LINES)
        Save();
}

// The first free number; with all taken, the oldest file's, which this run then replaces.
void CChatLog::PickFile()
{
    int nOldest = 1;
    std::optional<std::filesystem::file_time_type> oldestTime;
    // Gaps are filled first: with 001 and 003 present, 002 is taken. Among equal times the lower
    // number wins, because the comparison is strict.
    for (int nNumber = 1; nNumber <= MAX_LOG_NUMBER; ++nNumber) {
        const std::string strName = LogFileName(nNumber);
        const auto time = LogTime(strName);
        if (!time) {
            m_strFileName = strName;
            return;
        }
        if (!oldestTime || *time < *oldestTime) {
            oldestTime = time;
            nOldest = nNumber;
        }
    }
    m_strFileName = LogFileName(nOldest);
    REPORT_ERROR("All %d chat logs are in use; this run's chat replaces the oldest, %s", MAX_LOG_NUMBER,
                 m_strFileName.c_str());
}

bool CChatLog::CreateFile(const std::string& strText)
{
    CSWDFile file;
    if (!file.Open(nullptr, m_strFileName.c_str(), STREAM_WRITE, 0))
        return false;
    file.Write(strText.data(), static_cast<int>(strText.size()));
    return file.Close();
}

bool CChatLog::AppendToFile(const std::string& strText)
{
    const std::filesystem::path path = HostLogPath(m_strFileName);
    // Binary mode keeps the CR LF pairs exactly as LogLineText made them.
    std::FILE* pFile = std::fopen(path.c_str(), "ab");
    if (!pFile) {
        REPORT_ERROR("Cannot append to the chat log \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool bWritten = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
    // fclose flushes what is still held in memory, so a full fwrite alone does not prove success.
    // It stands first in the condition so that the file is closed after a short write too.
    if (std::fclose(pFile) != 0 || !bWritten) {
        REPORT_ERROR("Cannot append to the chat log \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool CChatLog::Save()
{
    if (m_arrBuffer.empty())
        return true;
    if (m_strFileName.empty())
        PickFile();
    std::string strText;
    for (const std::u16string& strLine : m_arrBuffer)
        strText += ToAnsi(LogLineText(strLine));
    if (!(m_bFileStarted ? AppendToFile(strText) : CreateFile(strText)))
        return false;
    // Set only after success, so a failed first write is tried again as a creation under the same
    // name.
    m_bFileStarted = true;
    m_arrBuffer.clear();
    return true;
}

void CChatLog::DeleteLogs()
{
    for (int nNumber = 1; nNumber <= MAX_LOG_NUMBER; ++nNumber) {
        const std::string strName = LogFileName(nNumber);
        CFileManager::UnregisterFile(strName.c_str());
        std::error_code error;
        std::filesystem::remove(HostLogPath(strName), error);
    }
    // The name stays set but its file is gone, so the next Save has to create it rather than
    // append. Lines still buffered are kept and go into that new file.
    m_bFileStarted = false;
}

CChatLog& GetChatLog()
{
    static CChatLog s_log;
    return s_log;
}
