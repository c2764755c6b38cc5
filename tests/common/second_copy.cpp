// Another process using the settings store or a serial port the way a second
// copy of the program would, for the tests that need one. It reports on its
// standard output, one line per event, and runs until its work is done or it
// is killed.
//
//   writers STORE               on "start FIRST" forks a writer that prints
//                               "ready", then writes step FIRST, FIRST+1, ...
//                               for ever (see kill_steps.h), printing each
//                               step once stored, and prints "pid N" for it;
//                               on "reap", once that writer has ended (the
//                               test kills it), prints "reaped". Forking
//                               makes a new writer in a millisecond.
//   write-limited STORE BYTES   no file may grow past BYTES; one large write,
//                               printing its result
//   write-many STORE PREFIX N   after a line on standard input, writes the
//                               values PREFIX0 .. PREFIX(N-1); prints the
//                               number of failed writes
//   hold-lock STORE             holds the store's lock until killed
//   store-link STORE PORT BAUD  stores the port and baud rate as a copy that
//                               changed them does at its exit; prints the
//                               two results
//   hold-port PATH              opens PATH as a serial port with the link's
//                               settings, prints the result, then sends back
//                               every byte it receives until killed
//   open-port-as-user PATH      as a user with no rights of its own (nobody,
//                               when started as root), opens PATH as a serial
//                               port and prints the result, the kind of
//                               failure (its number) and the system's text
#include "platform/open_failure.h"
#include "platform/registry.h"
#include "platform/registry_lock.h"
#include "platform/rs232.h"
#include "settings/ajustes.h"
#include "tests/common/kill_steps.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <iostream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void say(const std::string& line) {
    std::cout << line << std::endl;
}

// Ends this process with the one that started it, so that a test that stops
// half-way leaves nothing running.
void dieWithParent() {
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
}

[[noreturn]] void writeLoop(long first) {
    say("ready");
    for (long step = first;; ++step) {
        if (kill_steps::write(step) != 0) ::_exit(1);
        say(std::to_string(step));
    }
}

int writers() {
    pid_t writer = -1;
    for (std::string command; std::getline(std::cin, command);) {
        if (command.rfind("start ", 0) == 0) {
            writer = ::fork();
            if (writer == 0) {
                dieWithParent();
                writeLoop(std::strtol(command.c_str() + 6, nullptr, 10));
            }
            say("pid " + std::to_string(writer));
        } else if (command == "reap" && writer > 0) {
            ::waitpid(writer, nullptr, 0);
            writer = -1;
            say("reaped");
        }
    }
    return 0;
}

int writeLimited(long bytes) {
    std::signal(SIGXFSZ, SIG_IGN); // the failing write must fail, not end the process
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    say(std::to_string(WT_RegWriteString(WT_KEY_HKLM, "SOFTWARE\\Big", "Text",
                                         std::string(static_cast<std::size_t>(bytes), 'x'))));
    return 0;
}

int writeMany(const std::string& prefix, long count) {
    std::string go;
    std::getline(std::cin, go);
    int failed = 0;
    for (long i = 0; i < count; ++i)
        if (WT_RegWriteULong(WT_KEY_HKLM, "SOFTWARE\\Copies", prefix + std::to_string(i),
                             static_cast<unsigned>(i), 1) != 0)
            ++failed;
    say(std::to_string(failed));
    return 0;
}

int holdLock(const std::string& store) {
    platform::reg::StoreLock lock;
    if (lock.acquire(QString::fromStdString(store + ".lock"), 0) != 0) return 1;
    say("held");
    for (;;)
        ::pause();
}

int storeLink(long port, long baud) {
    say(std::to_string(
        Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_PUERTO, static_cast<int>(port))));
    say(std::to_string(
        Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_BAUDIOS, static_cast<int>(baud))));
    return 0;
}

int holdPort(const std::string& path) {
    constexpr int kPort = 1;
    const int opened = OpenComConfig(kPort, path, 9600, 2, 8, 1, 4096, 4096);
    say(std::to_string(opened));
    if (opened != 0) return 1;
    SetComTime(kPort, 0.05);
    for (;;) {
        uint8_t byte = 0;
        if (ComRd(kPort, &byte, 1) == 1) ComWrt(kPort, &byte, 1);
    }
}

int openPortAsUser(const std::string& path) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return 2;
    const int opened = OpenComConfig(1, path, 9600, 2, 8, 1, 4096, 4096);
    const platform::OpenFailure why = platform::lastOpenFailure();
    say(std::to_string(opened) + ' ' + std::to_string(static_cast<int>(why.kind)) + ' ' +
        why.systemText);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    dieWithParent();
    const std::string mode = argc > 1 ? argv[1] : "";
    const auto number = [&](int i) { return std::strtol(argv[i], nullptr, 10); };
    if (argc > 2 && mode != "hold-port" && mode != "open-port-as-user")
        platform::setRegistryFileOverride(argv[2]);
    // The writers fork: no application object, so no thread is running.
    if (mode == "writers" && argc == 3) return writers();
    QCoreApplication app(argc, argv);
    if (mode == "write-limited" && argc == 4) return writeLimited(number(3));
    if (mode == "write-many" && argc == 5) return writeMany(argv[3], number(4));
    if (mode == "hold-lock" && argc == 3) return holdLock(argv[2]);
    if (mode == "hold-port" && argc == 3) return holdPort(argv[2]);
    if (mode == "store-link" && argc == 5) return storeLink(number(3), number(4));
    if (mode == "open-port-as-user" && argc == 3) return openPortAsUser(argv[2]);
    std::cerr << "usage: see the top of second_copy.cpp\n";
    return 2;
}
