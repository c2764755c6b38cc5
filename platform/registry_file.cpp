// Replacing the settings store's file with temporary files of its own naming.
// QSaveFile names its temporary "<file>.XXXXXX", which cannot be told from a
// file an operator keeps beside the store, so the store does the same steps
// itself under a name nobody else uses.
#include "platform/registry_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::reg {

namespace {

const QString kInfix = QStringLiteral(".plova-new-");
constexpr int kRandomLength = 6;
constexpr int kNameTries = 100;

const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool randomSuffixChar(QChar c) {
    const char latin = c.toLatin1();
    return latin != 0 && std::find(kAlphabet, kAlphabet + sizeof kAlphabet - 1, latin) !=
                             kAlphabet + sizeof kAlphabet - 1;
}

// The file the path leads to, through any symbolic links, so that a linked
// store stays linked.
QString resolved(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

bool writeAll(int fd, const QByteArray& text) {
    const char* data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

// A new file "<target>.plova-new-XXXXXX" opened for writing, created by this
// call (never one that was there), with the permissions a new file gets.
int createTemporary(const QString& target, QByteArray& name) {
    auto* random = QRandomGenerator::global();
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        QString candidate = target + kInfix;
        for (int i = 0; i < kRandomLength; ++i)
            candidate += QLatin1Char(kAlphabet[random->bounded(int(sizeof kAlphabet - 1))]);
        name = QFile::encodeName(candidate);
        int fd = -1;
        do {
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

bool replaceStoreFile(const QString& path, const QByteArray& text) {
    const QString target = resolved(path);
    struct stat old {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    // A store made read-only is left as it is, as writing it in place would.
    if (existed && ::access(QFile::encodeName(target).constData(), W_OK) != 0) return false;

    QByteArray temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text);
    if (ok && existed) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // Whole on the disk before it takes the store's place; a file system
    // that cannot sync says EINVAL and is taken as it is.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) ::unlink(temporary.constData());
    return ok;
}

void removeLeftovers(const QString& path) {
    const QFileInfo store(resolved(path));
    QDir dir = store.absoluteDir();
    const QString prefix = store.fileName() + kInfix;
    // Compared as text: a store name may hold characters a name filter reads as wildcards.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(prefix)) continue;
        const QString suffix = name.mid(prefix.size());
        if (suffix.size() == kRandomLength &&
            std::all_of(suffix.begin(), suffix.end(), randomSuffixChar))
            dir.remove(name);
    }
}

} // namespace platform::reg
