// Test entry point for the tests of operator input through a real X server:
// each run starts a private Xvfb, and the widgets go to it over Qt's xcb
// platform, so pointer clicks and keys injected with XTest take the road a
// technician's mouse and keyboard take.
#include "tests/common/test_env.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t g_xvfb = 0;

void stopXvfb() {
    if (g_xvfb <= 0) return;
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = 0;
}

// Starts Xvfb on a display it picks itself (-displayfd), so that runs in
// parallel never meet. Returns the display's name, or empty on failure.
std::string startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    g_xvfb = pid;
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) return {};
    return ":" + number;
}

bool listing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    plova_test::isolate_environment();
    ::testing::InitGoogleTest(&argc, argv);
    if (listing(argc, argv)) return RUN_ALL_TESTS();
    const std::string display = startXvfb();
    if (display.empty()) {
        std::fprintf(stderr, "main_x11: could not start Xvfb (is the xvfb package installed?)\n");
        stopXvfb();
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No desktop session here: the accessibility bridge has no bus to join.
    unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    int result = 1;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    stopXvfb();
    return result;
}
