// Text files the operator chose: whole files read in or written so that they
// are either all there or not changed at all, and files written a line at a
// time, so that a failure or a kill never leaves half a line behind.
#pragma once

#include <string>

// Reads the file at `path` into `contents`, refusing one larger than
// `maxBytes`. Returns 0, or -1 with the reason (Qt's words, or "too large")
// in `error`; `contents` is then untouched.
int ReadTextFile(const std::string& path, long maxBytes, std::string& contents, std::string& error);

// Replaces the file at `path` by `contents` atomically (a temporary file in
// the same directory, renamed over it once complete): a failure or a crash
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
