#include "app/callbacks.h"
#include "plova_version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // The program's one option: which version is installed, without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("plova %s\n", PLOVA_VERSION);
        return 0;
    }
    return plova_main(argc, argv);
}
