// The one loader of the program's modules (module_loader.h).
#include "platform/module_loader.h"

#include "platform/util.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// One entry per module file: tried stops a second attempt, table and reason hold the outcome, and
// a non-empty path replaces the folder search.
struct ModuleState {
    bool tried = false;
    const platform::modules::Header* table = nullptr;
    std::string reason;
    std::string path; // the test seam's file, when set
};

// By file name: each module has its own.
std::map<std::string, ModuleState>& states() {
    // Built on first call, so the map exists before any module is loaded.
    static std::map<std::string, ModuleState> all;
    return all;
}

QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// The file to load, or empty with `why` set.
QString locateModule(const platform::modules::Module& module, const ModuleState& state,
                     std::string& why) {
    // An overridden path is used alone; no folder is searched even when it is missing.
    if (!state.path.empty()) {
        if (QFileInfo::exists(fromStd(state.path))) return fromStd(state.path);
        why = state.path + ": no such file";
        return {};
    }
    const std::vector<std::string> folders = platform::modules::searchFolders();
    for (const std::string& folder : folders) {
        const QString path = QDir(fromStd(folder)).filePath(QString::fromUtf8(module.file));
        if (QFileInfo::exists(path)) return path;
    }
    // searchFolders always returns two folders, so front and back name both places looked in.
    why = std::string(module.file) + ": found neither in " + folders.front() + " nor in " +
          folders.back();
    return {};
}

const platform::modules::Header* openModule(const platform::modules::Module& module,
                                            const ModuleState& state, std::string& why) {
    const QString path = locateModule(module, state, why);
    if (path.isEmpty()) return nullptr;
    const std::string name = path.toStdString();
    // Never unloaded: what the module made (ports, sockets, widgets) lives on.
    QLibrary library(path);
    if (!library.load()) {
        why = name + ": " + library.errorString().toStdString();
        return nullptr;
    }
    const auto entry = reinterpret_cast<platform::modules::Entry>(
        library.resolve(platform::modules::kEntrySymbol));
    // A missing entry symbol leaves table null, which falls into the first refusal below.
    const platform::modules::Header* table = entry != nullptr ? entry() : nullptr;
    if (table == nullptr || table->interface == nullptr) {
        why = name + ": not a module of this program (no " + platform::modules::kEntrySymbol +
              " function)";
    } else if (std::strcmp(table->interface, module.interface) != 0) {
        // Interfaces are compared by their text, not by pointer, since the module carries its own
        // copy of the string.
        why = name + ": not the " + module.what + " (it is " + table->interface + ")";
    } else if (table->version != module.version) {
        // Its functions would take the calls with other arguments.
        why = name + ": a " + module.what + " of version " + std::to_string(table->version) +
              ", this program needs version " + std::to_string(module.version);
    } else {
        return table;
    }
    // Only a library that loaded but was refused is unloaded; an accepted one stays mapped.
    library.unload();
    return nullptr;
}

} // namespace

namespace platform::modules {

const Header* load(const Module& module) {
    ModuleState& state = states()[module.file];
    // tried is set whatever the outcome, so a failure is reported to stderr once and then only
    // returned.
    if (!state.tried) {
        state.tried = true;
        state.table = openModule(module, state, state.reason);
        if (state.table == nullptr)
            std::fprintf(stderr, "plova: the %s is unavailable: %s\n", module.what,
                         state.reason.c_str());
    }
    return state.table;
}

std::string failure(const Module& module) {
    // Calls load, so asking for the failure can itself make the first attempt.
    return load(module) == nullptr ? states()[module.file].reason : std::string();
}

std::vector<std::string> searchFolders() {
    const QDir program(fromStd(platform::executableFolder()));
    // Example: an executable in /opt/p/bin with PLOVA_MODULE_DIR "../lib/plova" gives /opt/p/bin,
    // then /opt/p/lib/plova.
    return {program.absolutePath().toStdString(),
            QDir::cleanPath(program.filePath(QStringLiteral(PLOVA_MODULE_DIR))).toStdString()};
}

void setPathOverride(const Module& module, const std::string& path) {
    ModuleState& state = states()[module.file];
    // Resetting the whole state clears tried and the old table, so the next load() tries again.
    state = ModuleState{};
    state.path = path;
}

} // namespace platform::modules
