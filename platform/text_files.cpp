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
    QSaveFile file(QString::fromStdString(path));
    const auto size = static_cast<qint64>(contents.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(contents.data(), size) != size ||
        !file.commit()) {
        error = file.errorString().toStdString();
        file.cancelWriting();
        return -1;
    }
    return 0;
}
