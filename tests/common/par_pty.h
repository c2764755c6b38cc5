// A pseudo-terminal pair as a serial line: the program opens the slave side
// by its path as a COM port, the test plays the device on the master side.
#pragma once

#include "tests/common/tramas.h"

#include <string>

namespace plova_test {

class ParPty {
  public:
    // Opens the pair in raw mode; fails the test when none can be had.
    ParPty();
    ~ParPty();
    ParPty(const ParPty&) = delete;
    ParPty& operator=(const ParPty&) = delete;

    int maestro() const { return maestro_; } // -1 once hung up
    int esclavo() const { return esclavo_; }
    const std::string& ruta() const { return ruta_; } // the slave side's path

    // Writes every byte on the master side; false when the line failed.
    bool escribir(const Bytes& bytes);
    // Reads on the master side until `cuantos` bytes came or `limite_ms`
    // passed, outside any event loop.
    Bytes recibir(std::size_t cuantos, int limite_ms);
    // Closes the master side: the program's port fails from then on.
    void colgar();

  private:
    int maestro_ = -1;
    int esclavo_ = -1;
    std::string ruta_;
};

} // namespace plova_test
