// The device's holding registers as the program uses them: first register and
// count of every block it reads or writes. Register numbers are the 0-based
// addresses carried in the frame.
#pragma once

#include <array>

constexpr int REG_NUMERO_SERIE = 0; // 4 BCD bytes
constexpr int NUM_NUMERO_SERIE = 2;
constexpr int REG_IDENTIDAD = 2; // slave address in the low byte
constexpr int NUM_IDENTIDAD = 1;
constexpr int REG_SONDEO = 2; // polled only to see that the device answers
constexpr int NUM_SONDEO = 8;
constexpr int REG_BAUDIOS = 3; // written only
constexpr int REG_SO = 9;      // float
constexpr int NUM_SO = 2;
constexpr int REG_FINDE = 12; // weekend day profile in both bytes
constexpr int NUM_FINDE_LECTURA = 2;
constexpr int REG_MEDIDAS_1 = 14; // 15 floats
constexpr int NUM_MEDIDAS_1 = 30;
constexpr int REG_MEDIDAS_2 = 52; // 4 floats
constexpr int NUM_MEDIDAS_2 = 8;
constexpr int REG_RELOJ = 60; // sec,min | hour,weekday | day,month | year,spare
constexpr int NUM_RELOJ = 4;
constexpr int NUM_FLOAT = 2;
// Single-float measurements, in the order a measurement cycle reads them.
constexpr std::array<int, 10> REG_MEDIDAS_SUELTAS = {264, 306, 318, 330, 342,
                                                     288, 312, 324, 336, 348};
// Day profile p (1-8) is a band list of 12 registers from 756 + 12 p.
constexpr int REG_BASE_PERFILES = 756;
constexpr int REG_TEMPORADAS = 864; // season table, same layout
constexpr int NUM_LISTA_TRAMOS = 12;
constexpr int MAX_TRAMOS = 8;

constexpr int registro_perfil(int perfil) {
    return REG_BASE_PERFILES + 12 * perfil;
}
