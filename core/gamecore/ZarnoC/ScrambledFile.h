#pragma once
// Files of the file system kept scrambled (the interface's TrueType fonts, "Fonts\<name>.dat"): read
// whole into a new buffer and unscrambled in place by exclusive-or with a fixed 24-byte key. The same
// operation scrambles a plain file, so the tools prepare font files with UnscrambleBuffer as well.
#include <cstdint>

class c_MX_FILE;

constexpr int SCRAMBLE_KEY_BYTES = 24;

// A whole file's bytes. The holder frees m_pData with ThreadFree when it drops the record.
struct SFileBuffer {
    uint8_t* m_pData = nullptr;
    int32_t m_nSize = 0;
};

// Reads the file into a new buffer of exactly its size and unscrambles it. 1 on success (an empty file
// attaches no buffer); 0 when the file cannot be opened (the record untouched), the buffer cannot be
// allocated, or the file delivers fewer bytes than its size (the buffer is freed again).
int ReadScrambledFile(SFileBuffer* pBuffer, const char* szName);
// The part of ReadScrambledFile after the open: fills the record from the open file (not released).
int ReadScrambledContents(c_MX_FILE& file, SFileBuffer& buffer, const char* szName);
// Byte i becomes its exclusive-or with key byte i mod 24; applying it twice restores the bytes.
void UnscrambleBuffer(SFileBuffer& buffer, const uint8_t (&abKey)[SCRAMBLE_KEY_BYTES]);
// The key, built at each call in the caller's storage.
void BuildScrambleKey(uint8_t (&abKey)[SCRAMBLE_KEY_BYTES]);
