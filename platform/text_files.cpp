#include "platform/text_files.h"

#include <QFile>
#include <QSaveFile>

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
    // Unbuffered, so a full disk fails the write itself: QSaveFile commits a
    // file cut short when only its final flush fails.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString().toStdString();
        return -1;
    }
    const auto size = static_cast<qint64>(contents.size());
    if (file.write(contents.data(), size) != size || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        error = file.errorString().toStdString();
        file.cancelWriting();
        return -1;
    }
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return -1;
    }
    return 0;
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
    const qint64 before = file.size();
    const qint64 written = file.write(text.data(), static_cast<qint64>(text.size()));
    if (written != static_cast<qint64>(text.size())) {
        error = file.errorString().toStdString();
        if (error.empty()) error = "short write";
        if (written > 0) file.resize(before);
        return -1;
    }
    return 0;
}
