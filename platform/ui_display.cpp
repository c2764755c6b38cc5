// Starting Qt's GUI only where its platform plugin can start: without a
// display Qt ends the process inside the QApplication constructor (abort,
// status 134) with no word the operator can act on. The run-time start
// instead fails, and says why.
#include "platform/ui_internal.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform::ui_detail {
namespace {

// Exit status of a process whose run-time could not start (-1).
constexpr int kStartFailed = -1;

QString programName(char** argv) {
    const QString path = argv && argv[0] ? QString::fromLocal8Bit(argv[0]) : QString();
    const QString name = path.section(QLatin1Char('/'), -1);
    return name.isEmpty() ? QStringLiteral("plova") : name;
}

// The platform plugins asked for: `-platform NAME` on the command line, else
// QT_QPA_PLATFORM; empty for Qt's default. Qt reads them in that order.
QString requestedPlatforms(int argc, char** argv) {
    for (int i = 1; argv && i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform") return QString::fromLocal8Bit(argv[i + 1]);
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

// Why no window could be shown here; empty when the plugin may start. Only
// what is certain counts: the X11 plugin without DISPLAY, or Qt's default on
// a desktop Unix with neither DISPLAY nor WAYLAND_DISPLAY. Any other plugin
// (offscreen, vnc, eglfs, ...) is left to try.
QString whyNoDisplay(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString asked = requestedPlatforms(argc, argv);
    if (asked.isEmpty()) {
        if (x11 || wayland) return {};
        return QStringLiteral("no display to show its windows on (neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set); start it in a graphical session");
    }
    // A list is tried in turn: one plugin that can start is enough.
    for (const QString& entry : asked.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString plugin = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (plugin != QLatin1String("xcb") || x11) return {};
    }
    return QStringLiteral("no display to show its windows on (the platform plugin \"%1\" "
                          "needs DISPLAY, which is not set)")
        .arg(asked);
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return {};
#endif
}

QtMessageHandler g_previousHandler = nullptr;
QString g_programName;

// While QApplication is being built: a fatal message is Qt giving up on its
// platform plugin (for instance a DISPLAY naming no reachable server). Qt
// would abort next; end with the run-time start's failure status instead.
void startMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_previousHandler) g_previousHandler(type, context, text);
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s: cannot start the user interface: the window system did not start\n",
                 qUtf8Printable(g_programName));
    std::fflush(stderr);
    std::_Exit(kStartFailed);
}

} // namespace

QApplication* startApplication(int& argc, char** argv) {
    g_programName = programName(argv);
    const QString why = whyNoDisplay(argc, argv);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "%s: cannot start the user interface: %s\n",
                     qUtf8Printable(g_programName), qUtf8Printable(why));
        std::fflush(stderr);
        return nullptr;
    }
#ifdef __linux__
    // The protocol's pauses and the waits for a reply are timed to tens of
    // microseconds on this thread; the system's default timer slack would
    // add up to 50 µs to every one of them.
    ::prctl(PR_SET_TIMERSLACK, 1000UL);
#endif
    g_previousHandler = qInstallMessageHandler(startMessageHandler);
    auto* app = new QApplication(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    return app;
}

} // namespace platform::ui_detail
