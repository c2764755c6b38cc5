/*
 * Reads and writes whole text files and appends to them, with QFile doing the I/O and POSIX stat
 * calls checking a file's identity. AppendToFile and AppendingFile::append both go through
 * appendTo. It writes each text in one unbuffered write and cuts the file back to its earlier size
 * when the write falls short. AppendingFile keeps its file open and records the device and inode
 * at open. Every append first checks that the path still leads to that inode.
 */
#include "platform/text_files.h"

#include "platform/replace_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

// Writes `text` at the end of the open `file` in one write call; a write
// that failed part-way is cut off again.
int appendTo(QFile& file, const std::string& text, std::string& error) {
    // The size is taken before writing so a partial write can be cut back: 100 bytes held, 50
    // asked, 20 written, resize to 100.
    const qint64 before = file.size();
    const qint64 written = file.write(text.data(), static_cast<qint64>(text.size()));
    if (written != static_cast<qint64>(text.size())) {
        error = file.errorString().toStdString();
        // An empty Qt message is replaced, so `error` is never empty on failure.
        if (error.empty()) error = "short write";
        if (written > 0) file.resize(before);
        return -1;
    }
    return 0;
}

} // namespace

int ReadTextFile(const std::string& path, long maxBytes, std::string& contents,
                 std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return -1;
    }
    if (file.size() > maxBytes) {
        error = "too large";
        return -1;
    }
    // Reading one byte past the limit catches a file that grew after the size check: with maxBytes
    // 10, 11 bytes read means "too large".
    const QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString().toStdString();
        return -1;
    }
    if (data.size() > maxBytes) {
        error = "too large";
        return -1;
    }
    contents = data.toStdString();
    return 0;
}

int WriteTextFileAtomically(const std::string& path, const std::string& contents,
                            std::string& error) {
    return platform::replaceFile(QString::fromStdString(path), QByteArray::fromStdString(contents),
                                 error)
               ? 0
               : -1;
}

int ReadFirstLine(const std::string& path, std::string& line, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.exists()) return 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return -1;
    }
    // A header line is short; a file whose first line is not is no recording.
    constexpr qint64 kMaxLine = 64 * 1024;
    QByteArray first = file.readLine(kMaxLine);
    if (first.isEmpty()) {
        if (file.error() != QFileDevice::NoError) {
            error = file.errorString().toStdString();
            return -1;
        }
        return 0;
    }
    // Strips every trailing CR and LF, so "abc\r\n" gives "abc"; a first line that is only "\n"
    // gives an empty line and still returns 1.
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    line = first.toStdString();
    return 1;
}

int AppendToFile(const std::string& path, const std::string& text, std::string& error) {
    QFile file(QString::fromStdString(path));
    // Unbuffered: the whole text goes to the system in one write call.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error = file.errorString().toStdString();
        return -1;
    }
    return appendTo(file, text, error);
}

namespace platform {

struct AppendingFile::Open {
    QFile file;
    dev_t device = 0;
    ino_t inode = 0;
};

AppendingFile::AppendingFile() = default;
AppendingFile::~AppendingFile() = default;

int AppendingFile::open(const std::string& path, std::string& error) {
    // Closing first means a failed open leaves the object closed rather than still holding the
    // previous file.
    close();
    auto opened = std::make_unique<Open>();
    opened->file.setFileName(QString::fromStdString(path));
    // Unbuffered: each text goes to the system in one write call.
    if (!opened->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered |
                           QIODevice::ExistingOnly)) {
        error = opened->file.errorString().toStdString();
        return -1;
    }
    struct stat st {};
    // fstat on the open descriptor records the identity of the file actually opened, not of
    // whatever the path names by then.
    if (::fstat(opened->file.handle(), &st) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    opened->device = st.st_dev;
    opened->inode = st.st_ino;
    open_ = std::move(opened);
    return 0;
}

void AppendingFile::close() {
    open_.reset();
}

bool AppendingFile::isOpen() const {
    return open_ != nullptr;
}

int AppendingFile::append(const std::string& text, std::string& error) {
    if (!open_) {
        error = "not open";
        return -1;
    }
    // The open file keeps its inode taken, so a file now at the path that
    // has it is this one.
    struct stat st {};
    // When stat fails (the file was deleted) or the device or inode differs, this returns -2
    // before writing and leaves `error` untouched.
    if (::stat(QFile::encodeName(open_->file.fileName()).constData(), &st) != 0 ||
        st.st_dev != open_->device || st.st_ino != open_->inode)
        return -2;
    return appendTo(open_->file, text, error);
}

} // namespace platform

int ReadLastByte(const std::string& path, char& byte, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.exists()) return 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return -1;
    }
    if (file.size() == 0) return 0;
    // Seeking to size - 1 and reading one char fetches only the final byte, without reading the
    // rest of the file.
    if (!file.seek(file.size() - 1) || !file.getChar(&byte)) {
        error = file.errorString().toStdString();
        return -1;
    }
    return 1;
}
