#include "settings/ajustes.h"

#include "platform/registry.h"
#include "platform/util.h"

const char* const NOMBRE_PROGRAMA = "PLOVA JOR v 1.0.0";

std::string ruta_clave(const std::string& seccion) {
    return std::string("SOFTWARE\\") + NOMBRE_PROGRAMA + "\\" + seccion;
}

void Veko_GEN_Leer_int_REG(const std::string& seccion, const std::string& nombre, int* valor) {
    if (valor == nullptr) return;
    // A missing key or value leaves the 0 set here; the result code says
    // nothing the caller would act on.
    unsigned int leido = 0;
    *valor = 0;
    WT_RegReadULong(WT_KEY_HKLM, ruta_clave(seccion), nombre, &leido, 1);
    *valor = static_cast<int>(leido);
}

int Veko_GEN_Escribir_int_REG(const std::string& seccion, const std::string& nombre, int valor) {
    return WT_RegWriteULong(WT_KEY_HKLM, ruta_clave(seccion), nombre,
                            static_cast<unsigned int>(valor), 1);
}

int leer_idioma_elegido(int& numero) {
    // Longer than any number a language file's sections reach.
    constexpr int TAM_TEXTO = 300;
    std::string texto;
    const int codigo = WT_RegReadString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA,
                                        texto, TAM_TEXTO, nullptr);
    numero = codigo < 0 ? 0 : platform::scanDecimal(texto);
    return codigo;
}

int guardar_idioma_elegido(int numero) {
    return WT_RegWriteString(WT_KEY_HKLM, ruta_clave(SECCION_IDIOMA), VALOR_IDIOMA,
                             std::to_string(numero));
}
