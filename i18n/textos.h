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
// After the name of a field or list that holds nothing to send.
inline constexpr int TXT_SIN_VALOR = 583;      // blank or emptied
inline constexpr int TXT_NO_ES_NUMERO = 584;   // typed text that is no number; also its tooltip
inline constexpr int TXT_LISTA_SIN_LEER = 585; // a band list whose read failed
// How a whole-calendar transfer failed (%1, %2, ... are filled in).
inline constexpr int TXT_RECHAZADO = 590;           // %1: the exception code of the reply
inline constexpr int TXT_TRAS_BLOQUES = 591;        // %1: what happened, after %2 of %3 blocks
inline constexpr int TXT_CALENDARIO_MEZCLADO = 592; // after the list of blocks written
inline constexpr int TXT_ESCRITO_SIN_LEER = 593;    // all written, the read-back failed
inline constexpr int TXT_SIN_VERIFICAR = 594;       // %1: why the read-back failed
// The tariff panel's whole-calendar tools.
inline constexpr int TXT_CALENDARIO_COMPLETO = 600;
inline constexpr int TXT_LEER_TODO = 601;
inline constexpr int TXT_ENVIAR_TODO = 602;
inline constexpr int TXT_COMPARAR = 603;
inline constexpr int TXT_ABRIR_FICHERO = 604;
inline constexpr int TXT_GUARDAR_FICHERO = 605;
inline constexpr int TXT_TOMAR_LISTA = 606;
inline constexpr int TXT_IDENTIDADES = 607;
inline constexpr int TXT_ENVIAR_VARIOS = 608;
inline constexpr int TXT_SIN_CALENDARIO = 609;
inline constexpr int TXT_CALENDARIO_DEL_EQUIPO = 610;
inline constexpr int TXT_CALENDARIO_DEL_FICHERO = 611;
inline constexpr int TXT_CALENDARIO_GUARDADO = 612;
inline constexpr int TXT_CALENDARIO_DEL_PANEL = 613;
inline constexpr int TXT_PROGRESO = 614;
inline constexpr int TXT_LEYENDO = 615;
inline constexpr int TXT_ESCRIBIENDO = 616;
inline constexpr int TXT_PERFIL_FINDE = 617;
inline constexpr int TXT_CANCELADO = 618;
inline constexpr int TXT_PASOS_HECHOS = 619;
inline constexpr int TXT_YA_ESCRITO = 620;
inline constexpr int TXT_NADA_ESCRITO = 621;
inline constexpr int TXT_CALENDARIO_SIN_CAMBIOS = 622;
inline constexpr int TXT_IDENTICO = 623;
inline constexpr int TXT_DIFERENCIAS = 624;
inline constexpr int TXT_TRAMO = 625;
inline constexpr int TXT_EN_PANEL = 626;
inline constexpr int TXT_EN_EQUIPO = 627;
inline constexpr int TXT_NINGUNO = 628;
inline constexpr int TXT_COMPARACION = 629;
inline constexpr int TXT_VERIFICACION = 630;
inline constexpr int TXT_FICHERO_CALENDARIO = 631;
inline constexpr int TXT_NO_SE_LEE = 632;
inline constexpr int TXT_NO_SE_ESCRIBE = 633;
inline constexpr int TXT_FICHERO_NO_VALIDO = 634;
inline constexpr int TXT_ERR_SINTAXIS = 635;
inline constexpr int TXT_ERR_FALTA = 636;
inline constexpr int TXT_ERR_TIPO = 637;
inline constexpr int TXT_ERR_RANGO = 638;
inline constexpr int TXT_ERR_FORMATO = 639;
inline constexpr int TXT_ERR_VERSION = 640;
inline constexpr int TXT_ERR_CANTIDAD = 641;
inline constexpr int TXT_ERR_DESCONOCIDO = 642;
inline constexpr int TXT_ERR_HORA = 643;
inline constexpr int TXT_ERR_FECHA = 644;
inline constexpr int TXT_LINEA = 645;
inline constexpr int TXT_CALENDARIO_NO_VALIDO = 646;
inline constexpr int TXT_LISTA_NO_VALIDA = 647;
inline constexpr int TXT_POSICION = 648;
inline constexpr int TXT_ERR_NUMERO = 649;
inline constexpr int TXT_ERR_AL_REVES = 650;
inline constexpr int TXT_ERR_REPETIDA = 651;
inline constexpr int TXT_ERR_VACIA = 652;
inline constexpr int TXT_ENVIADO_VERIFICADO = 653;
inline constexpr int TXT_DIFIERE = 654;
inline constexpr int TXT_RESULTADO = 655;
inline constexpr int TXT_GUARDAR_CSV = 656;
inline constexpr int TXT_CERRAR = 657;
inline constexpr int TXT_ENVIO_VARIOS = 658;
inline constexpr int TXT_NO_HECHO = 659;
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
inline constexpr int TXT_NOTA_TENDENCIA = 673;
inline constexpr int TXT_SIN_GRAFICO = 674;        // the chart library could not be loaded
inline constexpr int TXT_REGISTRO_EXISTENTE = 675; // the question on choosing a recording
inline constexpr int TXT_SEGUIR_REGISTRO = 676;    // ... its buttons
inline constexpr int TXT_OTRO_NOMBRE = 677;
inline constexpr int TXT_FICHERO_DESAPARECIDO = 678; // why recording stopped

// The traffic monitor.
inline constexpr int TXT_HERRAMIENTAS = 690; // the menu of the technician's tools
inline constexpr int TXT_MONITOR_TRAFICO = 691;
inline constexpr int TXT_PAUSA = 692;     // on the monitor's button while the list moves
inline constexpr int TXT_CONTINUAR = 693; // ... and while it is paused
inline constexpr int TXT_BORRAR_LISTA = 694;
inline constexpr int TXT_GUARDAR = 695;
inline constexpr int TXT_SENTIDO = 697;
inline constexpr int TXT_TODOS = 698;
inline constexpr int TXT_ENVIADAS = 699;
inline constexpr int TXT_RECIBIDAS = 700;
inline constexpr int TXT_FUNCION = 701;
inline constexpr int TXT_TRAMAS = 702;
inline constexpr int TXT_TRAMA_ENVIADA = 703; // directions in a line of the monitor
inline constexpr int TXT_TRAMA_RECIBIDA = 704;
inline constexpr int TXT_TRAMA_DESCARTADA = 705;
inline constexpr int TXT_PALABRA_IDENTIDAD = 706; // words of a frame's description
inline constexpr int TXT_PALABRA_REGISTRO = 707;
inline constexpr int TXT_PALABRA_CANTIDAD = 708;
inline constexpr int TXT_PALABRA_VALORES = 709;
inline constexpr int TXT_PALABRA_TRANSACCION = 710;
inline constexpr int TXT_PALABRA_EXCEPCION = 711;
inline constexpr int TXT_ERROR_CRC = 712;
inline constexpr int TXT_TRAMA_INCOMPLETA = 713;
inline constexpr int TXT_NO_RESPONDE = 714;
inline constexpr int TXT_NO_ENVIADA = 715;
inline constexpr int TXT_SIN_RESPUESTA_TRAS = 716;
inline constexpr int TXT_CONEXION_CERRADA = 717;
// 0718 is no longer shown (a save that fails says TXT_NO_SE_ESCRIBE); its entry
// stays in the file so the later entries keep their numbers.
inline constexpr int TXT_FILTRO_TEXTO = 719; // file filter of the monitor's Save
// The question before a new identity is sent, and the offer to follow the
// device to it once sent.
inline constexpr int TXT_CAMBIO_IDENTIDAD = 720; // title of the question
inline constexpr int TXT_AVISO_IDENTIDAD = 721;  // what sending it does
inline constexpr int TXT_USAR_IDENTIDAD = 722;   // the offer, after "Identity Ok"
inline constexpr int TXT_USAR = 723;             // its buttons: "Use <new>" ...
inline constexpr int TXT_MANTENER = 724;         // ... and "Keep <old>"
inline constexpr int TXT_VOLVER_A_LEER = 725;    // the configuration panel's Read again
inline constexpr int TXT_PALABRA_DE = 726;       // "5 of 9 bytes"
inline constexpr int TXT_PALABRA_BYTES = 727;
inline constexpr int TXT_ENLACE_ABIERTO = 728; // link events in the monitor
inline constexpr int TXT_ENLACE_CERRADO = 729;
inline constexpr int TXT_ENLACE_NO_ABIERTO = 730;
inline constexpr int TXT_VALORES_HEX = 731; // the monitor's switch
// Why the link could not be opened, after the path or address it names.
inline constexpr int TXT_MOTIVO_NO_EXISTE = 732;
inline constexpr int TXT_MOTIVO_PERMISO = 733;
inline constexpr int TXT_MOTIVO_EN_USO = 734;
inline constexpr int TXT_MOTIVO_AJUSTES = 735;
inline constexpr int TXT_MOTIVO_NO_VALIDO = 736;
inline constexpr int TXT_MOTIVO_RECHAZADA = 737;
inline constexpr int TXT_MOTIVO_DESCONOCIDA = 738;
inline constexpr int TXT_MOTIVO_SIN_RUTA = 739;
inline constexpr int TXT_MOTIVO_TIEMPO = 740;
inline constexpr int TXT_MOTIVO_MODULO = 741;
inline constexpr int TXT_MOTIVO_OTRO = 742;
// The main panel's TCP/IP endpoint and its exit button.
inline constexpr int TXT_DIRECCION_IP = 743;
inline constexpr int TXT_PUERTO_TCP = 744;
inline constexpr int TXT_SALIR = 745;
inline constexpr int TXT_BUSCAR_EQUIPOS_MENU = 746;
inline constexpr int TXT_BUSCAR_EQUIPOS = 747;
inline constexpr int TXT_BUSCAR_UNO = 748;
inline constexpr int TXT_RECORRER_BUS = 749;
inline constexpr int TXT_CANCELAR_BUSQUEDA = 750;
inline constexpr int TXT_USAR_EQUIPO = 751;
inline constexpr int TXT_VELOCIDADES = 752;
inline constexpr int TXT_IDENTIDADES_DESDE = 753;
inline constexpr int TXT_HASTA = 754;
inline constexpr int TXT_MARGEN_ESPERA = 755;
inline constexpr int TXT_ENCONTRADOS = 756;
inline constexpr int TXT_EQUIPO = 757;
inline constexpr int TXT_BUSCANDO = 758;
inline constexpr int TXT_EQUIPO_SERIE = 759;
inline constexpr int TXT_EQUIPO_TCP = 760;
inline constexpr int TXT_NINGUN_EQUIPO = 761;
inline constexpr int TXT_EQUIPOS_ENCONTRADOS = 762;
inline constexpr int TXT_BUSQUEDA_CANCELADA = 763;
inline constexpr int TXT_SIN_VELOCIDAD = 764;
inline constexpr int TXT_RANGO_AL_REVES = 765;
inline constexpr int TXT_VOLVER_PRIMERO = 766;
inline constexpr int TXT_TRAMA = 767;
inline constexpr int TXT_TRAMA_AUTO = 768;
inline constexpr int TXT_TRAMA_MODBUS_TCP = 769;
inline constexpr int TXT_TRAMA_RTU_TCP = 770;
// the last five endpoints
inline constexpr int TXT_RECIENTES = 771;
// %1 COM n, %2 its device path, %3 the baud rate
inline constexpr int TXT_LUGAR_SERIE = 772;
// second lines of No answer: %1 identity, %2 where, ...
inline constexpr int TXT_FALLO_SIN_RESPUESTA_SERIE = 773;
inline constexpr int TXT_FALLO_SIN_RESPUESTA_TCP = 774;
inline constexpr int TXT_FALLO_CRC = 775;
inline constexpr int TXT_FALLO_NO_RESPONDE = 776;
// %3 the code, %4 its Modbus name
inline constexpr int TXT_FALLO_EXCEPCION = 777;
inline constexpr int TXT_FALLO_NO_ENVIADA = 778;
inline constexpr int TXT_FALLO_DESCONECTADO = 779;
inline constexpr int TXT_FALLO_NO_ENTENDIDA = 780;
inline constexpr int TXT_FALLO_LECTURA = 781;
inline constexpr int TXT_FALLO_SIN_IP = 782;
// the Serial ports window
inline constexpr int TXT_MENU_PUERTOS_SERIE = 783;
inline constexpr int TXT_PUERTOS_SERIE = 784;
inline constexpr int TXT_COL_DISPOSITIVO = 785;
inline constexpr int TXT_COL_NOMBRE_ESTABLE = 786;
inline constexpr int TXT_COL_DESCRIPCION = 787;
inline constexpr int TXT_COL_FABRICANTE = 788;
inline constexpr int TXT_COL_USO = 789;
inline constexpr int TXT_PUERTO_LIBRE = 790;
inline constexpr int TXT_PUERTO_OCUPADO = 791;
inline constexpr int TXT_PUERTO_SIN_PERMISO = 792;
inline constexpr int TXT_ACTUALIZAR = 793;
inline constexpr int TXT_ASIGNAR = 794;
// %1 the device paths refused
inline constexpr int TXT_AVISO_DIALOUT = 795;
inline constexpr int TXT_SIN_PUERTOS = 796;
inline constexpr int TXT_ASIGNADO = 797;
// then the settings file's path
inline constexpr int TXT_ASIGNACION_NO_GUARDADA = 798;
inline constexpr int TXT_ELIJA_PUERTO = 799;
inline constexpr int TXT_PUERTOS_AYUDA = 800;
inline constexpr int TXT_CONEXION_NO_GUARDADA = 801; // then the settings file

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
    TXT_SIN_VALOR,
    TXT_NO_ES_NUMERO,
    TXT_LISTA_SIN_LEER,
    TXT_RECHAZADO,
    TXT_TRAS_BLOQUES,
    TXT_CALENDARIO_MEZCLADO,
    TXT_ESCRITO_SIN_LEER,
    TXT_SIN_VERIFICAR,
    TXT_CALENDARIO_COMPLETO,
    TXT_LEER_TODO,
    TXT_ENVIAR_TODO,
    TXT_COMPARAR,
    TXT_ABRIR_FICHERO,
    TXT_GUARDAR_FICHERO,
    TXT_TOMAR_LISTA,
    TXT_IDENTIDADES,
    TXT_ENVIAR_VARIOS,
    TXT_SIN_CALENDARIO,
    TXT_CALENDARIO_DEL_EQUIPO,
    TXT_CALENDARIO_DEL_FICHERO,
    TXT_CALENDARIO_GUARDADO,
    TXT_CALENDARIO_DEL_PANEL,
    TXT_PROGRESO,
    TXT_LEYENDO,
    TXT_ESCRIBIENDO,
    TXT_PERFIL_FINDE,
    TXT_CANCELADO,
    TXT_PASOS_HECHOS,
    TXT_YA_ESCRITO,
    TXT_NADA_ESCRITO,
    TXT_CALENDARIO_SIN_CAMBIOS,
    TXT_IDENTICO,
    TXT_DIFERENCIAS,
    TXT_TRAMO,
    TXT_EN_PANEL,
    TXT_EN_EQUIPO,
    TXT_NINGUNO,
    TXT_COMPARACION,
    TXT_VERIFICACION,
    TXT_FICHERO_CALENDARIO,
    TXT_NO_SE_LEE,
    TXT_NO_SE_ESCRIBE,
    TXT_FICHERO_NO_VALIDO,
    TXT_ERR_SINTAXIS,
    TXT_ERR_FALTA,
    TXT_ERR_TIPO,
    TXT_ERR_RANGO,
    TXT_ERR_FORMATO,
    TXT_ERR_VERSION,
    TXT_ERR_CANTIDAD,
    TXT_ERR_DESCONOCIDO,
    TXT_ERR_HORA,
    TXT_ERR_FECHA,
    TXT_LINEA,
    TXT_CALENDARIO_NO_VALIDO,
    TXT_LISTA_NO_VALIDA,
    TXT_POSICION,
    TXT_ERR_NUMERO,
    TXT_ERR_AL_REVES,
    TXT_ERR_REPETIDA,
    TXT_ERR_VACIA,
    TXT_ENVIADO_VERIFICADO,
    TXT_DIFIERE,
    TXT_RESULTADO,
    TXT_GUARDAR_CSV,
    TXT_CERRAR,
    TXT_ENVIO_VARIOS,
    TXT_NO_HECHO,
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
    TXT_NOTA_TENDENCIA,
    TXT_SIN_GRAFICO,
    TXT_REGISTRO_EXISTENTE,
    TXT_SEGUIR_REGISTRO,
    TXT_OTRO_NOMBRE,
    TXT_FICHERO_DESAPARECIDO,
    TXT_HERRAMIENTAS,
    TXT_MONITOR_TRAFICO,
    TXT_PAUSA,
    TXT_CONTINUAR,
    TXT_BORRAR_LISTA,
    TXT_GUARDAR,
    TXT_SENTIDO,
    TXT_TODOS,
    TXT_ENVIADAS,
    TXT_RECIBIDAS,
    TXT_FUNCION,
    TXT_TRAMAS,
    TXT_TRAMA_ENVIADA,
    TXT_TRAMA_RECIBIDA,
    TXT_TRAMA_DESCARTADA,
    TXT_PALABRA_IDENTIDAD,
    TXT_PALABRA_REGISTRO,
    TXT_PALABRA_CANTIDAD,
    TXT_PALABRA_VALORES,
    TXT_PALABRA_TRANSACCION,
    TXT_PALABRA_EXCEPCION,
    TXT_ERROR_CRC,
    TXT_TRAMA_INCOMPLETA,
    TXT_NO_RESPONDE,
    TXT_NO_ENVIADA,
    TXT_SIN_RESPUESTA_TRAS,
    TXT_CONEXION_CERRADA,
    TXT_FILTRO_TEXTO,
    TXT_CAMBIO_IDENTIDAD,
    TXT_AVISO_IDENTIDAD,
    TXT_USAR_IDENTIDAD,
    TXT_USAR,
    TXT_MANTENER,
    TXT_VOLVER_A_LEER,
    TXT_PALABRA_DE,
    TXT_PALABRA_BYTES,
    TXT_ENLACE_ABIERTO,
    TXT_ENLACE_CERRADO,
    TXT_ENLACE_NO_ABIERTO,
    TXT_VALORES_HEX,
    TXT_MOTIVO_NO_EXISTE,
    TXT_MOTIVO_PERMISO,
    TXT_MOTIVO_EN_USO,
    TXT_MOTIVO_AJUSTES,
    TXT_MOTIVO_NO_VALIDO,
    TXT_MOTIVO_RECHAZADA,
    TXT_MOTIVO_DESCONOCIDA,
    TXT_MOTIVO_SIN_RUTA,
    TXT_MOTIVO_TIEMPO,
    TXT_MOTIVO_MODULO,
    TXT_MOTIVO_OTRO,
    TXT_DIRECCION_IP,
    TXT_PUERTO_TCP,
    TXT_SALIR,
    TXT_BUSCAR_EQUIPOS_MENU,
    TXT_BUSCAR_EQUIPOS,
    TXT_BUSCAR_UNO,
    TXT_RECORRER_BUS,
    TXT_CANCELAR_BUSQUEDA,
    TXT_USAR_EQUIPO,
    TXT_VELOCIDADES,
    TXT_IDENTIDADES_DESDE,
    TXT_HASTA,
    TXT_MARGEN_ESPERA,
    TXT_ENCONTRADOS,
    TXT_EQUIPO,
    TXT_BUSCANDO,
    TXT_EQUIPO_SERIE,
    TXT_EQUIPO_TCP,
    TXT_NINGUN_EQUIPO,
    TXT_EQUIPOS_ENCONTRADOS,
    TXT_BUSQUEDA_CANCELADA,
    TXT_SIN_VELOCIDAD,
    TXT_RANGO_AL_REVES,
    TXT_VOLVER_PRIMERO,
    TXT_TRAMA,
    TXT_TRAMA_AUTO,
    TXT_TRAMA_MODBUS_TCP,
    TXT_TRAMA_RTU_TCP,
    TXT_RECIENTES,
    TXT_LUGAR_SERIE,
    TXT_FALLO_SIN_RESPUESTA_SERIE,
    TXT_FALLO_SIN_RESPUESTA_TCP,
    TXT_FALLO_CRC,
    TXT_FALLO_NO_RESPONDE,
    TXT_FALLO_EXCEPCION,
    TXT_FALLO_NO_ENVIADA,
    TXT_FALLO_DESCONECTADO,
    TXT_FALLO_NO_ENTENDIDA,
    TXT_FALLO_LECTURA,
    TXT_FALLO_SIN_IP,
    TXT_MENU_PUERTOS_SERIE,
    TXT_PUERTOS_SERIE,
    TXT_COL_DISPOSITIVO,
    TXT_COL_NOMBRE_ESTABLE,
    TXT_COL_DESCRIPCION,
    TXT_COL_FABRICANTE,
    TXT_COL_USO,
    TXT_PUERTO_LIBRE,
    TXT_PUERTO_OCUPADO,
    TXT_PUERTO_SIN_PERMISO,
    TXT_ACTUALIZAR,
    TXT_ASIGNAR,
    TXT_AVISO_DIALOUT,
    TXT_SIN_PUERTOS,
    TXT_ASIGNADO,
    TXT_ASIGNACION_NO_GUARDADA,
    TXT_ELIJA_PUERTO,
    TXT_PUERTOS_AYUDA,
    TXT_CONEXION_NO_GUARDADA,
};

// Ascending, like the names above: a number listed twice does not compile.
constexpr bool textos_en_orden() {
    for (std::size_t k = 1; k < TEXTOS_USADOS.size(); ++k)
        if (TEXTOS_USADOS[k - 1] >= TEXTOS_USADOS[k]) return false;
    return true;
}
static_assert(textos_en_orden());
