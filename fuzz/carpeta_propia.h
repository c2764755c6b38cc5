// A directory of the fuzz target's own for the file it rewrites for every
// input: in memory where the machine has it. Removed at exit, after the
// file (std::atexit runs in reverse order, so the target registers the
// file's removal after calling this).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

inline std::string carpeta_propia(const char* nombre) {
    static std::string carpeta;
    std::string plantilla = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    plantilla += std::string("/plova-fuzz-") + nombre + "-XXXXXX";
    const char* dir = mkdtemp(plantilla.data());
    if (dir == nullptr) {
        std::fprintf(stderr, "broken: a directory of its own\n");
        std::abort();
    }
    carpeta = dir;
    std::atexit([] { rmdir(carpeta.c_str()); });
    return carpeta;
}

} // namespace fuzz
