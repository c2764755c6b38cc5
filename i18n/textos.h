// The text table entries the program shows, by their number: the key of the
// entry in every section of language.ini is that number in four digits. Each
// number has one name here, and TEXTOS_USADOS lists them all, so the tests
// check the shipped language file against exactly what the program reads.
#pragma once

#include <array>
#include <cstddef>

inline constexpr int TXT_CONFIGURACION = 1; // also the title of every confirmation
inline constexpr int TXT_LECTURAS = 2;
inline constexpr int TXT_IDENTIDAD = 7;
inline constexpr int TXT_NUMERO_SERIE = 9;
inline constexpr int TXT_TENSION = 12;
inline constexpr int TXT_CORRIENTE = 13;
inline constexpr int TXT_FRECUENCIA = 14;
inline constexpr int TXT_PUERTO = 17;
inline constexpr int TXT_INFORMACION = 18;
inline constexpr int TXT_SEGURO_FINALIZAR = 20;
inline constexpr int TXT_ERROR = 21;
inline constexpr int TXT_SIN_RESPUESTA = 24;
inline constexpr int TXT_FECHA = 45;
inline constexpr int TXT_HORA = 46;
inline constexpr int TXT_POTENCIA_ACTIVA = 49;
inline constexpr int TXT_POTENCIA_REACTIVA = 50;
inline constexpr int TXT_PULSOS = 72; // what envia_so confirms
inline constexpr int TXT_CANCELAR = 86;
inline constexpr int TXT_TARIFAS = 92;
inline constexpr int TXT_BORRAR = 117;
inline constexpr int TXT_DIA = 170;
inline constexpr int TXT_HORAS = 220;
inline constexpr int TXT_BAUDIOS = 225;
inline constexpr int TXT_MINUTOS = 238;
inline constexpr int TXT_SINCRONIZAR = 260;
inline constexpr int TXT_MES = 270;
inline constexpr int TXT_ESTADO = 300;
inline constexpr int TXT_IDIOMA = 341;
inline constexpr int TXT_FINAL = 345;      // title of the exit question
inline constexpr int TXT_TEMPORADAS = 405; // season mode, and the season table
inline constexpr int TXT_CONFIRMAR = 441;  // first button of a question
inline constexpr int TXT_MODO_PERFILES = 455;
inline constexpr int TXT_ENVIAR = 458;
inline constexpr int TXT_TEMPORADA = 459;
inline constexpr int TXT_INTRODUZCA = 489; // first words of the identity prompt
inline constexpr int TXT_CAMBIO_MODO = 505;
inline constexpr int TXT_DIFUSION = 557; // after "0 Broadcast" in the identity prompt
inline constexpr int TXT_NOTA_CONFIGURACION = 558;
inline constexpr int TXT_MEDIDAS = 559;
inline constexpr int TXT_FACTOR_POTENCIA = 560;
inline constexpr int TXT_DETENER = 561;  // on the button while measuring runs
inline constexpr int TXT_REANUDAR = 562; // on the button while it is halted
inline constexpr int TXT_ENERGIA_ACTIVA = 563;
inline constexpr int TXT_ENERGIA_REACTIVA = 564;
inline constexpr int TXT_NOTA_PERFIL_1 = 565;
inline constexpr int TXT_PERFIL_DIARIO = 566;
inline constexpr int TXT_NOTA_PERFIL_2 = 567;
inline constexpr int TXT_NUMERO_TRAMO = 568;
inline constexpr int TXT_TARIFA = 569;
inline constexpr int TXT_PERFIL = 570; // the noun after send / read / delete in profile mode
inline constexpr int TXT_LEER = 571;
inline constexpr int TXT_NOTA_TEMPORADA = 572;
inline constexpr int TXT_PREGUNTA_MODO = 573;
inline constexpr int TXT_VELOCIDAD_FUERA = 574;
inline constexpr int TXT_AVISO_VELOCIDAD = 575;
inline constexpr int TXT_PUERTO_NO_GUARDADO = 580;
inline constexpr int TXT_IDIOMA_MENU_NO_GUARDADO = 581;    // the menu's choice
inline constexpr int TXT_IDIOMA_DIALOGO_NO_GUARDADO = 582; // the dialog's choice
// Recorded measurements and their trend chart.
inline constexpr int TXT_REGISTRAR = 660;        // on the Record button while not recording
inline constexpr int TXT_DEJAR_REGISTRAR = 661;  // on it while recording
inline constexpr int TXT_TENDENCIA = 662;        // the Trend button
inline constexpr int TXT_FICHERO_REGISTRO = 663; // title of the file choice
inline constexpr int TXT_REGISTRANDO_EN = 664;   // before the path while recording
inline constexpr int TXT_FECHA_HORA = 665;       // first column of a recording
inline constexpr int TXT_FICHEROS_CSV = 666;     // file filter name
inline constexpr int TXT_NO_SE_PUEDE_REGISTRAR = 667;
inline constexpr int TXT_FICHERO_OTROS_DATOS = 668;
inline constexpr int TXT_REGISTRO_DETENIDO = 669;
inline constexpr int TXT_TITULO_TENDENCIA = 670;
inline constexpr int TXT_ULTIMOS_MINUTOS = 671;
inline constexpr int TXT_CERRAR = 672;
inline constexpr int TXT_NOTA_TENDENCIA = 673;
inline constexpr int TXT_SIN_GRAFICO = 674; // the chart library could not be loaded

// Every entry above, in the same order.
inline constexpr std::array TEXTOS_USADOS = {
    TXT_CONFIGURACION,
    TXT_LECTURAS,
    TXT_IDENTIDAD,
    TXT_NUMERO_SERIE,
    TXT_TENSION,
    TXT_CORRIENTE,
    TXT_FRECUENCIA,
    TXT_PUERTO,
    TXT_INFORMACION,
    TXT_SEGURO_FINALIZAR,
    TXT_ERROR,
    TXT_SIN_RESPUESTA,
    TXT_FECHA,
    TXT_HORA,
    TXT_POTENCIA_ACTIVA,
    TXT_POTENCIA_REACTIVA,
    TXT_PULSOS,
    TXT_CANCELAR,
    TXT_TARIFAS,
    TXT_BORRAR,
    TXT_DIA,
    TXT_HORAS,
    TXT_BAUDIOS,
    TXT_MINUTOS,
    TXT_SINCRONIZAR,
    TXT_MES,
    TXT_ESTADO,
    TXT_IDIOMA,
    TXT_FINAL,
    TXT_TEMPORADAS,
    TXT_CONFIRMAR,
    TXT_MODO_PERFILES,
    TXT_ENVIAR,
    TXT_TEMPORADA,
    TXT_INTRODUZCA,
    TXT_CAMBIO_MODO,
    TXT_DIFUSION,
    TXT_NOTA_CONFIGURACION,
    TXT_MEDIDAS,
    TXT_FACTOR_POTENCIA,
    TXT_DETENER,
    TXT_REANUDAR,
    TXT_ENERGIA_ACTIVA,
    TXT_ENERGIA_REACTIVA,
    TXT_NOTA_PERFIL_1,
    TXT_PERFIL_DIARIO,
    TXT_NOTA_PERFIL_2,
    TXT_NUMERO_TRAMO,
    TXT_TARIFA,
    TXT_PERFIL,
    TXT_LEER,
    TXT_NOTA_TEMPORADA,
    TXT_PREGUNTA_MODO,
    TXT_VELOCIDAD_FUERA,
    TXT_AVISO_VELOCIDAD,
    TXT_PUERTO_NO_GUARDADO,
    TXT_IDIOMA_MENU_NO_GUARDADO,
    TXT_IDIOMA_DIALOGO_NO_GUARDADO,
    TXT_REGISTRAR,
    TXT_DEJAR_REGISTRAR,
    TXT_TENDENCIA,
    TXT_FICHERO_REGISTRO,
    TXT_REGISTRANDO_EN,
    TXT_FECHA_HORA,
    TXT_FICHEROS_CSV,
    TXT_NO_SE_PUEDE_REGISTRAR,
    TXT_FICHERO_OTROS_DATOS,
    TXT_REGISTRO_DETENIDO,
    TXT_TITULO_TENDENCIA,
    TXT_ULTIMOS_MINUTOS,
    TXT_CERRAR,
    TXT_NOTA_TENDENCIA,
    TXT_SIN_GRAFICO,
};

// Ascending, like the names above: a number listed twice does not compile.
constexpr bool textos_en_orden() {
    for (std::size_t k = 1; k < TEXTOS_USADOS.size(); ++k)
        if (TEXTOS_USADOS[k - 1] >= TEXTOS_USADOS[k]) return false;
    return true;
}
static_assert(textos_en_orden());
