// Text files the operator chose, written a line at a time: what a recording
// needs so that a failure or a kill never leaves half a line behind.
#pragma once

#include <string>

// Reads the first line of the file at `path`, without its line end.
// Returns 1 when a line was read, 0 when the file does not exist or is
// empty, -1 when it cannot be read (`error` then says why).
int ReadFirstLine(const std::string& path, std::string& line, std::string& error);

// Appends `text` to the file at `path` (created when missing) in one write,
// and hands it to the operating system before returning. Returns 0, or -1
// with the reason in `error`; a write that failed part-way is cut off again,
// so the file keeps only what it held before.
int AppendToFile(const std::string& path, const std::string& text, std::string& error);
