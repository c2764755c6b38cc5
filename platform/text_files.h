// Whole files the operator chose: read one in, or write one so that it is
// either all there or not changed at all.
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
