// The real program started where no window can be shown: it says why on
// stderr and ends with status -1 (255), touching no settings, instead of
// aborting inside Qt.
#include "platform/util.h"
#include "plova_version.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the built program in a child process once per case. Each run gets an environment with every
// display variable removed, plus its own empty settings directory. It then checks three things:
// the exit code is 255 rather than a crash, stderr carries the general message and the case's
// reason, and nothing was written to the settings directory.
TEST(SinPantalla, TheProgramSaysWhyAndEndsWithMinusOne) {
    struct Caso {
        const char* que;
        const char* variable; // set to `valor` on top of an environment without any display
        const char* valor;
        const char* dice; // on stderr
    };
    const Caso casos[] = {
        {"no display at all", nullptr, nullptr, "no display to show its windows on"},
        {"the X11 plugin asked for without DISPLAY", "QT_QPA_PLATFORM", "xcb",
         "\"xcb\" needs DISPLAY"},
        {"a DISPLAY with no server behind it", "DISPLAY", ":4242",
         "the window system did not start"},
    };
    // The ":4242" case depends on no server answering there; an X socket at this path would let
    // the window system start and the case would no longer test a dead display.
    ASSERT_FALSE(QFileInfo::exists("/tmp/.X11-unix/X4242")) << "an X server runs on :4242";
    std::string dir;
    GetProjectDir(dir);
    const QString programa = QDir(QString::fromStdString(dir)).filePath("plova");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // With these four removed no display is left, so each case puts back at most the one
        // variable it names.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            entorno.remove(v);
        // Points the settings location at the empty temporary directory, so that any settings the
        // program writes land where the last check looks.
        entorno.insert("XDG_CONFIG_HOME", config.path());
        if (c.variable) entorno.insert(c.variable, c.valor);

        QProcess plova;
        plova.setProcessEnvironment(entorno);
        plova.start(programa, {});
        // A program stuck waiting on a window system fails here after 20 s instead of holding up
        // the suite.
        ASSERT_TRUE(plova.waitForFinished(20000)) << "still running";
        EXPECT_EQ(plova.exitStatus(), QProcess::NormalExit) << "it crashed";
        // The program's -1 reaches the parent as 255, because only the low eight bits of an exit
        // status are reported.
        EXPECT_EQ(plova.exitCode(), 255);
        const QString dicho = QString::fromLocal8Bit(plova.readAllStandardError());
        EXPECT_TRUE(dicho.contains("plova: cannot start the user interface"))
            << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(c.dice)) << dicho.toStdString();
        EXPECT_TRUE(QDir(config.path()).isEmpty()) << "settings were written";
    }
}

// --version needs no display and touches no settings: what a packaging
// script or a technician asks an installed program.
TEST(SinPantalla, VersionIsTheProjectsAndNeedsNoDisplay) {
    std::string dir;
    GetProjectDir(dir);
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        entorno.remove(v);
    entorno.insert("XDG_CONFIG_HOME", config.path());
    QProcess plova;
    plova.setProcessEnvironment(entorno);
    plova.start(QDir(QString::fromStdString(dir)).filePath("plova"), {"--version"});
    ASSERT_TRUE(plova.waitForFinished(20000)) << "still running";
    EXPECT_EQ(plova.exitStatus(), QProcess::NormalExit) << "it crashed";
    EXPECT_EQ(plova.exitCode(), 0);
    // PLOVA_VERSION is a string literal joined to the others at compile time, so the output must
    // match exactly, newline included.
    EXPECT_EQ(plova.readAllStandardOutput().toStdString(), "plova " PLOVA_VERSION "\n");
    // Anything on stderr, even a warning from a window system it should not have touched, fails
    // the test.
    EXPECT_EQ(plova.readAllStandardError().toStdString(), "");
    EXPECT_TRUE(QDir(config.path()).isEmpty()) << "settings were written";
}

} // namespace
