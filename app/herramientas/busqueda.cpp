/*
 * Scans a line for devices. recorrer opens the port once per rate (once, at rate 0, over TCP),
 * asks each identity of the range through sondear with the time-out from espera_busqueda, and
 * closes the port again. The seguir and hallado callbacks let the caller stop the scan and collect
 * the answers.
 */
#include "app/herramientas/busqueda.h"

#include "app/nucleo/enlace.h"
#include "device/codificacion.h"
#include "device/comandos_plova.h"
#include "device/registros.h"
#include "link/modbus.h"
#include "link/puerto.h"
#include "link/transaccion.h"

namespace {

// The rate used for a rate not above 0, and for TCP, whose gateway rate is unknown.
constexpr int VELOCIDAD_MAS_LENTA = 1200;

// The serial number and the identity: registers 0 to 2.
constexpr int REGISTROS_BUSQUEDA = 3;

// Asks `id` on the open link; true with `e` filled when a device answered.
bool sondear(const Recorrido& r, int id, double espera, EquipoEncontrado& e) {
    Envio peticion{};
    Recibo respuesta{};
    const int longitud = peticion_lectura(peticion, id, REG_NUMERO_SERIE, REGISTROS_BUSQUEDA);
    const int resultado =
        Veko_Transmitir_Sondeo(r.puerto, peticion, longitud, respuesta, r.puerto_tcp, r.ip, espera);
    // An exception reply still shows that a device is there. Any other result counts as no device
    // at this identity.
    if (resultado != MODBUS_CORRECTO && resultado != MODBUS_EXCEPCION) return false;
    // The reply names the identity the device answers at, also to identity 0.
    e.identidad = direccion_leida(respuesta);
    // An exception reply carries no register data, so its serial is -1.
    e.numero_serie = resultado == MODBUS_CORRECTO
                         ? numero_de_serie(byte_leido(respuesta, 0), byte_leido(respuesta, 1),
                                           byte_leido(respuesta, 2), byte_leido(respuesta, 3))
                         : -1;
    return true;
}

} // namespace

// At 9600 baud with a 50 ms margin: 19 x 11 = 209 bits, and 209 / 9600 + 0.05 gives about 0.072 s.
// At 1200 baud it is about 0.224 s.
double espera_busqueda(int baudios, int margen_ms) {
    const int b = baudios > 0 ? baudios : VELOCIDAD_MAS_LENTA;
    const double bits =
        static_cast<double>(BYTES_PETICION_BUSQUEDA + BYTES_RESPUESTA_BUSQUEDA) * BITS_POR_BYTE;
    return bits / b + margen_ms / 1000.0;
}

double espera_busqueda_tcp(int margen_ms) {
    return espera_busqueda(VELOCIDAD_MAS_LENTA, margen_ms);
}

FinRecorrido recorrer(const Recorrido& r, const std::function<bool(int, int)>& seguir,
                      const std::function<void(const EquipoEncontrado&)>& hallado,
                      platform::OpenFailure& motivo) {
    const bool serie = es_puerto_serie(r.puerto);
    // Over TCP the gateway sets the line's rate: one pass.
    const std::vector<int> pasadas = serie ? r.velocidades : std::vector<int>{0};
    // The identity range 0..0 marks the find-one scan, which stops after the first rate that got
    // an answer.
    const bool uno = r.primera == 0 && r.ultima == 0;
    for (int baudios : pasadas) {
        if (Veko_Abrir_Puerto(r.puerto, baudios, BITS_DATOS, PARIDAD_PAR, BITS_PARADA, r.puerto_tcp,
                              r.ip, &motivo) < 0)
            return FinRecorrido::NoAbierto;
        const double espera =
            serie ? espera_busqueda(baudios, r.margen_ms) : espera_busqueda_tcp(r.margen_ms);
        bool encontrado = false;
        for (int id = r.primera; id <= r.ultima; ++id) {
            // The port is closed before returning, so a cancelled scan leaves it closed.
            if (!seguir(baudios, id)) {
                Veko_Cerrar_Puerto(r.puerto);
                return FinRecorrido::Cancelado;
            }
            EquipoEncontrado e{0,        baudios,           -1,
                               r.puerto, serie ? "" : r.ip, serie ? -1 : r.puerto_tcp};
            if (sondear(r, id, espera, e)) {
                encontrado = true;
                hallado(e);
            }
        }
        Veko_Cerrar_Puerto(r.puerto);
        if (uno && encontrado) break;
    }
    return FinRecorrido::Hecho;
}
