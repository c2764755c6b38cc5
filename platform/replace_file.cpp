// Replacing a file with temporary files of the program's own naming.
// QSaveFile names its temporary "<file>.XXXXXX", which cannot be told from a
// file an operator keeps beside the store, so the steps are done here under a
// name nobody else uses.
#include "platform/replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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

bool replaceFile(const QString& path, const QByteArray& contents, std::string& error) {
    // The reason is errno's at the step that failed, taken before any
    // clean-up changes it.
    const auto fail = [&error](int code) {
        error = std::strerror(code);
        return false;
    };
    const QString target = resolved(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    // A file made read-only is left as it is, as writing it in place would.
    if (existed && ::access(targetName.constData(), W_OK) != 0) return fail(errno);

    QByteArray temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) return fail(errno);
    int code = 0;
    if (!writeAll(fd, contents)) code = errno != 0 ? errno : EIO;
    if (code == 0 && existed && ::fchmod(fd, old.st_mode & 07777) != 0) code = errno;
    // Whole on the disk before it takes the old file's place; a file system
    // that cannot sync says EINVAL and is taken as it is.
    if (code == 0 && ::fsync(fd) != 0 && errno != EINVAL) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temporary.constData(), targetName.constData()) != 0) code = errno;
    if (code == 0) return true;
    ::unlink(temporary.constData());
    return fail(code);
}

void removeReplaceLeftovers(const QString& path) {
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

} // namespace platform
