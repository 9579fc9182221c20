#pragma once
// Replacing a user file so that a crash or a failed write at any moment leaves either the old file or
// the new one, never a truncated one: the bytes go to a temporary file beside it (a rename within one
// folder is atomic), are flushed to disk, and only then is the temporary file renamed over the file.
// Every writer of user files (settings, profiles, saves) goes through these.
#include <string>

// The temporary file an atomic write of strFile goes to, in the same folder.
std::string AtomicTempPath(const std::string& strFile);
// Renames the flushed and closed temporary file over strFile; on failure removes the temporary file,
// keeps errno and returns false (the old file stands).
bool CommitAtomicFile(const std::string& strTemp, const std::string& strFile);
// The whole write: creates the folder, writes strBytes to the temporary file, flushes and commits it.
// False with errno set when any step fails.
bool WriteFileAtomically(const std::string& strFile, const std::string& strBytes);
