// Private to platform_io: replacing the settings store's file. The new file
// is written beside the store under a name of the store's own,
// "<file>.plova-new-XXXXXX", and renamed over it once whole, so a write cut
// short leaves the old file as it was. Only names of that pattern are ever
// cleaned up: a file the operator keeps beside the store
// ("registry.reg.backup", "registry.reg.old001") is never removed or
// overwritten.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::reg {

// Replaces the file at `path` by `text`. A store reached through symbolic
// links is replaced where the links lead, and the new file keeps the old
// one's permissions. Returns false, with the old file untouched and no
// temporary file left, when any step fails (a full disk, a store that is
// not writable). The caller holds the store's lock.
bool replaceStoreFile(const QString& path, const QByteArray& text);

// Removes the temporary files a writer killed midway left beside the store
// at `path`. Only the holder of the store's lock writes, so under the lock
// every file of the temporary pattern is such a leftover.
void removeLeftovers(const QString& path);

} // namespace platform::reg
