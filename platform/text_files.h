// Text files the operator chose: whole files read in or written so that they
// are either all there or not changed at all, and files written a line at a
// time, so that a failure or a kill never leaves half a line behind.
#pragma once

#include <memory>
#include <string>

// Reads the file at `path` into `contents`, refusing one larger than
// `maxBytes`. Returns 0, or -1 with the reason (Qt's words, or "too large")
// in `error`; `contents` is then untouched.
int ReadTextFile(const std::string& path, long maxBytes, std::string& contents, std::string& error);

// Replaces the file at `path` by `contents` atomically, as the settings store
// is replaced (platform/replace_file.h: a temporary file in the same
// directory, renamed over it once whole on the disk): a failure or a crash
// midway leaves the old file as it was. Returns 0, or -1 with the reason in `error`.
int WriteTextFileAtomically(const std::string& path, const std::string& contents,
                            std::string& error);

// Reads the first line of the file at `path`, without its line end.
// Returns 1 when a line was read, 0 when the file does not exist or is
// empty, -1 when it cannot be read (`error` then says why).
int ReadFirstLine(const std::string& path, std::string& line, std::string& error);

// Appends `text` to the file at `path` (created when missing) in one write,
// and hands it to the operating system before returning. Returns 0, or -1
// with the reason in `error`; a write that failed part-way is cut off again,
// so the file keeps only what it held before.
int AppendToFile(const std::string& path, const std::string& text, std::string& error);

namespace platform {

// A file written a line at a time over a long time (a recording). It stays
// open while the object holds it, so no other file can take its identity
// (device and inode), and each append first checks that its path still
// names it: a file deleted, moved or replaced meanwhile is never written
// in its place.
class AppendingFile {
  public:
    AppendingFile();
    ~AppendingFile();
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // Opens the existing file at `path` for appending (closing any other).
    // Returns 0, or -1 with the reason in `error`.
    int open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const;

    // Appends `text` in one write, handed to the system at once. Returns 0;
    // -2 with nothing written when the path names no file any more, or
    // another one; -1 with the reason in `error` when the write failed (a
    // write that failed part-way is cut off again, as by AppendToFile).
    int append(const std::string& text, std::string& error);

  private:
    struct Open;
    std::unique_ptr<Open> open_;
};

} // namespace platform

// The last byte of the file at `path`. Returns 1 with it in `byte`, 0 when
// the file does not exist or is empty, -1 with the reason in `error`.
int ReadLastByte(const std::string& path, char& byte, std::string& error);
