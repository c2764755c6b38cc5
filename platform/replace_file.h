// Private to platform_io: replacing a file whole, the one way the program
// does it (the settings store and the files the operator saves). The new
// file is written beside the old one under a name of the program's own,
// "<file>.plova-new-XXXXXX", and renamed over it once whole on the disk, so
// a write cut short leaves the old file as it was. Only names of that pattern
// are ever cleaned up: a file the operator keeps beside it
// ("registry.reg.backup", "registry.reg.old001") is never removed or
// overwritten.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace platform {

// Replaces the file at `path` by `contents`. A file reached through symbolic
// links is replaced where the links lead, and the new file keeps the old
// one's permissions; a file made read-only is left as it is. Returns true,
// or false with the system's reason in `error`, the old file untouched and
// no temporary file left, when any step fails (a full disk, a folder that is
// missing or not writable).
bool replaceFile(const QString& path, const QByteArray& contents, std::string& error);

// Removes the temporary files a writer killed midway left beside the file at
// `path`. Only for a file whose writers hold a lock (the settings store):
// under it every file of the temporary pattern is such a leftover.
void removeReplaceLeftovers(const QString& path);

} // namespace platform
