// Typed key-value store standing in for the system registry: values keep
// their type and bytes, in a text file in the standard .reg export format
// under the user's configuration directory. Every write takes the store's
// lock file ("<file>.lock", shared with other processes), re-reads the file,
// changes one value and replaces the file atomically, so two copies of the
// program never undo each other's values and a write cut short (a kill, a
// full disk) leaves the previous file whole. Reads take no lock: they see
// the file before or after a write, never a part of one. Reading and
// writing take time linear in the size of the store.
//
// The file is judged as a whole: when it cannot be read, or any line of it is
// not a well-formed header, key, value, comment or blank line (a line cut
// short, garbage, an unknown data form), it reads as empty, and the next
// write first renames it to "<file>.bad" (or ".bad2", ".bad3", ... when taken)
// so that nothing stored vanishes silently. A missing or blank file is an
// empty store.
//
// Key paths and value names compare without regard to ASCII letter case.
// Root keys: the standard HKEY_* constants (WT_KEY_HKLM among them).
//
// All operations return 0 on success and a negative code on failure.
#pragma once

#include <cstdint>
#include <string>

constexpr int WT_KEY_HKLM = 0x80000002;
constexpr int WT_REG_NOT_FOUND = -1;
constexpr int WT_REG_WRONG_TYPE = -2;
constexpr int WT_REG_TOO_LARGE = -3;
constexpr int WT_REG_IO = -4;           // the store file could not be written
constexpr int WT_REG_BAD_ARGUMENT = -5; // unknown root, null pointer, control characters in a name
constexpr int WT_REG_BUSY = -6;         // another process kept the store locked for seconds

// The value's stored bytes, taken as a little-endian integer whatever the
// value's type (at most 4 bytes; missing bytes are 0). *value is untouched
// when the key or value is missing.
int WT_RegReadULong(int rootKey, const std::string& keyPath, const std::string& valueName,
                    unsigned int* value, int flag);
// Stores the value as REG_DWORD, creating the key when needed. A failed
// write (WT_REG_IO, WT_REG_BUSY) leaves the stored file as it was.
int WT_RegWriteULong(int rootKey, const std::string& keyPath, const std::string& valueName,
                     unsigned int value, int flag);
// 0 only for an existing REG_SZ value whose text and terminating zero fit in
// `bufferSize` bytes; then `text` holds it and *size (when given) its size
// including the zero. On any failure `text` and *size are left as they were:
// WT_REG_NOT_FOUND, WT_REG_WRONG_TYPE (not REG_SZ), WT_REG_TOO_LARGE.
int WT_RegReadString(int rootKey, const std::string& keyPath, const std::string& valueName,
                     std::string& text, int bufferSize, int* size);
// Stores `text` as REG_SZ (with its terminating zero), creating the key when
// needed. A failed write leaves the stored file as it was.
int WT_RegWriteString(int rootKey, const std::string& keyPath, const std::string& valueName,
                      const std::string& text);

namespace platform {
// Path of the store file in use.
std::string registryFile();
// Test seam: use this file instead of the one under the configuration directory.
// Empty text restores the default.
void setRegistryFileOverride(const std::string& path);
// Test seam: how long a write waits for another process's lock before it
// fails with WT_REG_BUSY. 0 restores the default of a few seconds.
void setRegistryLockWait(int milliseconds);
// Test seam: steps of work the store has done in this process (lines read,
// keys and values written out, name comparisons in lookups), so tests can
// bound it without timing anything.
std::uint64_t registryWorkDone();
} // namespace platform
