// The settings store: typed values in a .reg text file, read afresh by every
// operation and replaced as a whole by every write. Writes from several
// processes take turns through a lock file beside the store, so each one
// changes only its own values in what the others left.
#include "platform/registry.h"

#include "platform/registry_lock.h"
#include "platform/registry_store.h"
#include "platform/replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

namespace reg = platform::reg;

std::mutex storeMutex;
std::string fileOverride;
int lockWaitOverrideMs = 0;

// A store larger than this is not ours: it is treated as corrupt.
constexpr qint64 kMaxStoreFileSize = 16 * 1024 * 1024;

// A write holds the lock for milliseconds; a copy that keeps it longer than
// this wait is stuck, and the write fails rather than freezing the program.
constexpr int kLockWaitMs = 3000;

const char* rootName(int rootKey) {
    switch (static_cast<unsigned>(rootKey)) {
    case 0x80000000u:
        return "HKEY_CLASSES_ROOT";
    case 0x80000001u:
        return "HKEY_CURRENT_USER";
    case 0x80000002u:
        return "HKEY_LOCAL_MACHINE";
    case 0x80000003u:
        return "HKEY_USERS";
    case 0x80000005u:
        return "HKEY_CURRENT_CONFIG";
    default:
        return nullptr;
    }
}

// Line breaks or other control characters in a name would break the file.
bool printable(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// "HKEY_LOCAL_MACHINE\\<keyPath>" with outer backslashes dropped; nothing for
// an unknown root or a path that cannot be a key.
std::optional<std::string> fullKeyPath(int rootKey, const std::string& keyPath) {
    const char* root = rootName(rootKey);
    if (root == nullptr || !printable(keyPath)) return std::nullopt;
    const auto first = keyPath.find_first_not_of('\\');
    if (first == std::string::npos) return std::string(root);
    const auto last = keyPath.find_last_not_of('\\');
    const std::string inner = keyPath.substr(first, last - first + 1);
    if (inner.find("\\\\") != std::string::npos) return std::nullopt; // empty key name
    return std::string(root) + "\\" + inner;
}

enum class FileState { Missing, Good, Bad };

struct LoadedStore {
    FileState state = FileState::Missing;
    reg::Store store;
};

LoadedStore load(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxStoreFileSize)
        return {FileState::Bad, {}};
    auto store = reg::parse(file.readAll());
    if (file.error() != QFileDevice::NoError || !store) return {FileState::Bad, {}};
    return {FileState::Good, std::move(*store)};
}

// Renames a file that cannot be read to the first free "<file>.bad",
// "<file>.bad2", ... so the next write does not destroy it.
bool keepAside(const QString& path) {
    for (int n = 1; n < 100; ++n) {
        const QString target = path + QStringLiteral(".bad") + (n > 1 ? QString::number(n) : "");
        if (QFileInfo::exists(target)) continue;
        return QFile::rename(path, target);
    }
    return false;
}

const reg::Value* findValue(const LoadedStore& loaded, int rootKey, const std::string& keyPath,
                            const std::string& valueName) {
    const auto key = fullKeyPath(rootKey, keyPath);
    if (!key || loaded.state != FileState::Good) return nullptr;
    return loaded.store.find(*key, valueName);
}

std::string storePath() {
    if (!fileOverride.empty()) return fileOverride;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return (base + QStringLiteral("/plova/registry.reg")).toStdString();
}

// Under the store's lock: reads what is stored now, changes one value, and
// replaces the file. A failure leaves the file as it was.
int writeValue(int rootKey, const std::string& keyPath, reg::Value value) {
    const auto key = fullKeyPath(rootKey, keyPath);
    if (!key || !printable(value.name)) return WT_REG_BAD_ARGUMENT;

    const std::lock_guard lock(storeMutex);
    const QString path = QString::fromStdString(storePath());
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return WT_REG_IO;
    reg::StoreLock fileLock;
    const int waitMs = lockWaitOverrideMs > 0 ? lockWaitOverrideMs : kLockWaitMs;
    if (const int locked = fileLock.acquire(path + QStringLiteral(".lock"), waitMs); locked < 0)
        return locked;

    platform::removeReplaceLeftovers(path);
    LoadedStore loaded = load(path);
    if (loaded.state == FileState::Bad && !keepAside(path)) return WT_REG_IO;
    loaded.store.set(*key, std::move(value));

    std::string reason;
    return platform::replaceFile(path, reg::serialize(loaded.store), reason) ? 0 : WT_REG_IO;
}

} // namespace

int WT_RegReadULong(int rootKey, const std::string& keyPath, const std::string& valueName,
                    unsigned int* value, int /*flag*/) {
    if (value == nullptr) return WT_REG_BAD_ARGUMENT;
    const std::lock_guard lock(storeMutex);
    const LoadedStore loaded = load(QString::fromStdString(storePath()));
    const reg::Value* stored = findValue(loaded, rootKey, keyPath, valueName);
    if (stored == nullptr) return WT_REG_NOT_FOUND;
    unsigned int number = 0;
    const auto taken = std::min<qsizetype>(stored->bytes.size(), 4);
    for (qsizetype i = taken - 1; i >= 0; --i)
        number = (number << 8) | static_cast<unsigned char>(stored->bytes[i]);
    *value = number;
    return 0;
}

int WT_RegWriteULong(int rootKey, const std::string& keyPath, const std::string& valueName,
                     unsigned int value, int /*flag*/) {
    reg::Value stored{valueName, reg::kTypeDword, {}};
    for (int i = 0; i < 4; ++i)
        stored.bytes.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
    return writeValue(rootKey, keyPath, std::move(stored));
}

int WT_RegReadString(int rootKey, const std::string& keyPath, const std::string& valueName,
                     std::string& text, int bufferSize, int* size) {
    const std::lock_guard lock(storeMutex);
    const LoadedStore loaded = load(QString::fromStdString(storePath()));
    const reg::Value* stored = findValue(loaded, rootKey, keyPath, valueName);
    if (stored == nullptr) return WT_REG_NOT_FOUND;
    if (stored->type != reg::kTypeString) return WT_REG_WRONG_TYPE;
    // The text ends at its first zero, whether or not the stored bytes have one.
    const qsizetype zero = stored->bytes.indexOf('\0');
    const QByteArray found = zero < 0 ? stored->bytes : stored->bytes.left(zero);
    const qsizetype needed = found.size() + 1;
    if (bufferSize <= 0 || needed > bufferSize) return WT_REG_TOO_LARGE;
    text = found.toStdString();
    if (size != nullptr) *size = static_cast<int>(needed);
    return 0;
}

int WT_RegWriteString(int rootKey, const std::string& keyPath, const std::string& valueName,
                      const std::string& text) {
    reg::Value stored{valueName, reg::kTypeString, QByteArray::fromStdString(text)};
    stored.bytes.append('\0');
    return writeValue(rootKey, keyPath, std::move(stored));
}

namespace platform {

std::string registryFile() {
    const std::lock_guard lock(storeMutex);
    return storePath();
}

void setRegistryFileOverride(const std::string& path) {
    const std::lock_guard lock(storeMutex);
    fileOverride = path;
}

void setRegistryLockWait(int milliseconds) {
    const std::lock_guard lock(storeMutex);
    lockWaitOverrideMs = milliseconds;
}

std::uint64_t registryWorkDone() {
    return reg::workDone();
}

} // namespace platform
