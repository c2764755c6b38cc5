#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds come from real material: the request and reply examples of the
Modbus guides that tests/link checks against, the simulated device's register
contents, the shipped language file (ui/language.ini), and settings stores as
the program wrote them (fuzz/material/store-*.reg: the store after an exit,
once fresh and once beside a hand-made COM mapping), the sample tariff
calendar of the tests (tests/common/calendario_muestra.h) laid out as the
program writes it, identity lists as an operator types them, and recordings
that start with the program's own header. The CRC here is this
script's own.
Run it from anywhere; it rewrites only the seeds it makes.
"""
import json
import os
import struct

AQUI = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(AQUI, "corpus")


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


assert crc16(b"123456789") == 0x4B37  # the published check value


def rtu(pdu):
    c = crc16(pdu)
    return bytes(pdu) + bytes([c & 0xFF, c >> 8])


def mbap(tid, pdu):
    return struct.pack(">HHH", tid, 0, len(pdu)) + bytes(pdu)


def escribir(objetivo, nombre, contenido):
    carpeta = os.path.join(CORPUS, objetivo)
    os.makedirs(carpeta, exist_ok=True)
    with open(os.path.join(carpeta, nombre), "wb") as f:
        f.write(contenido)


# ---- fuzz_respuesta ----
RTU_SERIE, RTU_TCP, MODBUS_TCP = 0, 1, 2
LEER, ESCRIBIR_UNO, ESCRIBIR_VARIOS = 0, 1, 2


def caso(entramado, tipo, unidad, registro, cantidad=1, valor=0, tid=0,
         sobrantes=b"", trozos=(), flujo=b""):
    q = cantidad - 1 if tipo != ESCRIBIR_UNO else 0
    cabecera = bytes([entramado, tipo, unidad, registro >> 8, registro & 0xFF, q,
                      valor >> 8, valor & 0xFF, tid >> 8, tid & 0xFF,
                      len(sobrantes), len(trozos)])
    return cabecera + bytes(trozos) + bytes(sobrantes) + bytes(flujo)


def lectura(unidad, registros):
    datos = b"".join(struct.pack(">H", r) for r in registros)
    return bytes([unidad, 3, len(datos)]) + datos


# Registers of the simulated device: serial number, identity, SO, clock.
SERIE = [0x2023, 0x0417]
SONDEO = [0x0001, 0x2580, 0, 0, 0, 0, 0, 0x447A]
RELOJ = [0x3015, 0x1003, 0x1512, 0x2400]
PERFIL_1 = [0x0000, 0x0108, 0x0002, 0x2200, 0x0300, 0, 0, 0, 0, 0, 0, 0]
respuesta = {
    # Slave 1, read 8 from 2 (the guides' example request 01 03 00 02 00 08 E5 CC).
    "serial-read-8": caso(RTU_SERIE, LEER, 1, 2, 8, flujo=rtu(lectura(1, SONDEO))),
    "serial-read-serial-number": caso(RTU_SERIE, LEER, 1, 0, 2, flujo=rtu(lectura(1, SERIE))),
    # Slave 17, write 3 to register 1: the echo is the request, 11 06 00 01 00 03 9A 9B.
    "serial-write-echo": caso(RTU_SERIE, ESCRIBIR_UNO, 17, 1, valor=3,
                              flujo=bytes.fromhex("110600010003 9A9B")),
    "serial-exception": caso(RTU_SERIE, LEER, 1, 0, 2, flujo=rtu([1, 0x83, 2])),
    "serial-leftovers": caso(RTU_SERIE, LEER, 1, 60, 4, sobrantes=rtu(lectura(1, [7])),
                             flujo=rtu(lectura(1, RELOJ))),
    "serial-write-several": caso(RTU_SERIE, ESCRIBIR_VARIOS, 1, 60, 4,
                                 flujo=rtu([1, 0x10, 0, 60, 0, 4])),
    "rtu-tcp-read-profile": caso(RTU_TCP, LEER, 1, 768, 12, trozos=(3, 7),
                                 flujo=rtu(lectura(1, PERFIL_1))),
    "rtu-tcp-write-several": caso(RTU_TCP, ESCRIBIR_VARIOS, 1, 9, 2,
                                  flujo=rtu([1, 0x10, 0, 9, 0, 2])),
    "rtu-tcp-exception-in-bytes": caso(RTU_TCP, ESCRIBIR_UNO, 1, 2, valor=5, trozos=(1,),
                                       flujo=rtu([1, 0x86, 2])),
    "rtu-tcp-late-reply-dropped": caso(RTU_TCP, LEER, 1, 0, 2, sobrantes=rtu(lectura(1, [9])),
                                       flujo=rtu(lectura(1, SERIE))),
    # The first request after a connect carries transaction id 1.
    "mbap-read-8": caso(MODBUS_TCP, LEER, 1, 2, 8, tid=1, flujo=mbap(1, lectura(1, SONDEO))),
    # 00 01 00 00 00 03 01 83 02: an exception over Modbus TCP.
    "mbap-exception": caso(MODBUS_TCP, LEER, 1, 2, 8, tid=1,
                           flujo=bytes.fromhex("000100000003018302")),
    "mbap-stale-then-reply": caso(MODBUS_TCP, LEER, 1, 60, 4, tid=7, trozos=(5, 9, 2),
                                  flujo=mbap(6, lectura(1, [1])) + mbap(7, lectura(1, RELOJ))),
    "mbap-write-echo": caso(MODBUS_TCP, ESCRIBIR_UNO, 1, 12, valor=0x0303, tid=0xFFFF,
                            flujo=mbap(0xFFFF, [1, 6, 0, 12, 3, 3])),
    "broadcast-read": caso(RTU_TCP, LEER, 0, 2, 1, flujo=rtu(lectura(7, [7]))),
    "read-125": caso(MODBUS_TCP, LEER, 1, 0, 125, tid=2,
                     flujo=mbap(2, lectura(1, range(125)))),
    # The longest RTU reply, 255 bytes, which fills a 256-byte reply buffer.
    "serial-read-125": caso(RTU_SERIE, LEER, 1, 0, 125, flujo=rtu(lectura(1, range(125)))),
    "rtu-tcp-read-125": caso(RTU_TCP, LEER, 1, 0, 125, flujo=rtu(lectura(1, range(125)))),
}
for nombre, contenido in respuesta.items():
    escribir("fuzz_respuesta", nombre, contenido)


# ---- fuzz_idioma ----
def ini_caso(guardado, dialogo, fichero, guardar_falla=False):
    return bytes([guardado, dialogo, 1 if guardar_falla else 0]) + fichero


with open(os.path.join(AQUI, "..", "ui", "language.ini"), "rb") as f:
    lineas = f.read().split(b"\n")
secciones = [i for i, l in enumerate(lineas) if l.startswith(b"[")]
# The shipped file's comment, and the first entries of each of its sections.
extracto = lineas[:secciones[0]]
for i in secciones:
    extracto += lineas[i:i + 30]
    extracto += [l for l in lineas[i:] if l.startswith((b"0560", b"0573", b"0582"))][:3]
extracto = b"\n".join(extracto) + b"\n"
idioma = {
    "shipped-extract-language-1": ini_caso(1, 1, extracto),
    "shipped-extract-language-2": ini_caso(2, 1, extracto),
    "shipped-extract-none-stored": ini_caso(255, 2, extracto, guardar_falla=True),
    "continuation-runs": ini_caso(1, 1, b"[A]\n0000 Line0001=\"Hello, \"\n0000 Line0002=world\n"
                                  b"0001 Line0001=a\n0001 Line0003=c\n0002=x\n"),
    "escapes": ini_caso(1, 1, b"[A]\n0000=a\\nb\\tc\\rd\n0001=\\x41\\x4\\\\\\\"\\q\\\n"
                        b"0002=\\x00end\n"),
    "long-line-and-nul": ini_caso(1, 1, b"[A]\n0000=" + b"a" * 300 + b"\n0001=b\x00c\n"
                                 b"\r0002=crlf\r\n0003=cr\r"),
    "many-sections": ini_caso(40, 3, b"".join(b"[S%d]\n0000=%d\n" % (i, i) for i in range(40))),
    "same-name-twice": ini_caso(2, 1, b"[English]\n0000=one\n[ENGLISH]\n0000=two\n0001=x\n"),
    "gap-in-keys": ini_caso(1, 1, b"[A]\n0000=a\n0001=b\n0003=d\n0004=e\n"),
    "quotes-and-blanks": ini_caso(1, 1, b"[ A ]\n \t0000 =  \"  q  \" \n0001=\"\n0002=\"\"\n"
                                  b";0003=c\n=v\nnoequals\n"),
}
for nombre, contenido in idioma.items():
    escribir("fuzz_idioma", nombre, contenido)


# ---- fuzz_registry ----
def almacen(escritura, fichero):
    return bytes([len(escritura)]) + escritura + fichero


def escritura(tipo, nombre, clave, datos):
    return bytes([tipo, len(nombre)]) + nombre + bytes([len(clave)]) + clave + datos


RECUERDA = b"SOFTWARE\\PLOVA JOR v 1.0.0\\Remember"
IDIOMA = b"SOFTWARE\\PLOVA JOR v 1.0.0\\Language"
MATERIAL = os.path.join(AQUI, "material")
del_programa = sorted(n for n in os.listdir(MATERIAL) if n.startswith("store-"))
a_mano = (b"Windows Registry Editor Version 5.00\r\n\r\n"
          b"[HKEY_LOCAL_MACHINE\\SOFTWARE\\PLOVA JOR v 1.0.0\\Remember]\r\n"
          b"\"Port\"=\"3\"\r\n\"Bdrate\"=dword:00002580\r\n\"Five\"=hex:01,02,03,04,05\r\n"
          b"\"None\"=hex:\r\n\"Path\"=\"C:\\\\dir \\\"x\\\"\"\r\n\"Unzeroed\"=hex(1):41,42\r\n"
          b"\"Expand\"=hex(2):41,00,\\\r\n  42,00\r\n@=\"default\"\r\n\r\n"
          b"; a comment\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\SerialPorts]\r\n"
          b"\"COM3\"=\"/dev/ttyUSB0\"\r\n")
registro = {
    "by-hand-every-form": almacen(b"", a_mano),
    "regedit4-utf16": almacen(b"", b"\xff\xfe" + "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\x]\r\n"
                              "\"Language\"=\"2\"\r\n".encode("utf-16-le")),
    "write-port": almacen(escritura(1, b"Port", RECUERDA, struct.pack("<I", 99)), a_mano),
    "write-language": almacen(escritura(0, b"Language", IDIOMA, b"2"), b""),
    "write-binary-new-key": almacen(escritura(2, b"", b"SOFTWARE\\New", b"\x00\x01\xff"), a_mano),
}
for nombre in del_programa:
    with open(os.path.join(MATERIAL, nombre), "rb") as f:
        fichero = f.read()
    registro[nombre] = almacen(b"", fichero)
    registro["write-" + nombre] = almacen(escritura(1, b"Port", RECUERDA, b"\x03"), fichero)
for nombre, contenido in registro.items():
    escribir("fuzz_registry", nombre, contenido)


# ---- fuzz_codificacion ----
def codificacion(reloj, serie, flotante, bloque, fecha, entero, indice, tecleado, resto=b""):
    return (bytes(reloj) + bytes(serie) + struct.pack(">f", flotante) + bytes(bloque)
            + struct.pack(">iii", *fecha) + struct.pack(">ii", entero, indice)
            + struct.pack(">iiiiii", *tecleado) + bytes(resto))


def bloque(registros):
    return b"".join(struct.pack(">H", r) for r in registros)


codif = {
    # Clock 15:10:30, Thursday 15 December 2024; serial 20230417; SO 1000.0.
    "device-defaults": codificacion([0x30, 0x10, 0x15, 0x04, 0x15, 0x12, 0x24, 0],
                                    [0x20, 0x23, 0x04, 0x17], 1000.0, bloque(PERFIL_1),
                                    (2024, 12, 15), 25, 0,
                                    (0x15, 0x10, 0x30, 0x15, 0x12, 2024), bloque(SONDEO)),
    # The guides' examples: 230.0 and 1.5; 12345678; bands 06:00 t1, 08:30 t2, 22:00 t3.
    "examples": codificacion([0x59, 0x59, 0x23, 0x07, 0x31, 0x02, 0x24, 0],
                             [0x12, 0x34, 0x56, 0x78], 230.0,
                             bloque([0x0600, 0x0108, 0x3002, 0x2200, 0x0300] + [0] * 7),
                             (2024, 2, 31), 99, 5, (23, 59, 59, 29, 1, 124),
                             struct.pack(">ff", 1.5, -10.0)),
    "not-decimal": codificacion([0xFF, 0x1A, 0xA0, 0, 0x00, 0x13, 0x99, 0xFF],
                                [0xFF, 0xFF, 0xFF, 0xFF], float("nan"), bytes(range(1, 25)),
                                (-2147483648, -2147483648, 2147483647), -2147483648,
                                2147483647, (0x113, -1, 0x259, 0x1A, 0x13, -2147483648),
                                bytes(range(256))),
}
for nombre, contenido in codif.items():
    escribir("fuzz_codificacion", nombre, contenido)


# ---- fuzz_calendario ----
# The tests' sample calendar: {hour, minute, tariff} bands, {month, day,
# profile} seasons. Written as the program writes it: keys in order, four
# spaces of indent, a final newline.
MUESTRA_PERFILES = {
    1: [(6, 0, 1), (8, 30, 2), (22, 0, 3)],
    2: [(0, 0, 4), (12, 15, 1)],
    7: [(7, 0, 2)],
    8: [(0, 0, 1), (1, 1, 2), (2, 2, 3), (3, 3, 4), (4, 4, 1), (5, 5, 2), (6, 6, 3), (23, 59, 4)],
}
MUESTRA_TEMPORADAS = [(3, 1, 2), (10, 1, 1), (12, 24, 8)]


def calendario(perfiles, temporadas, finde, **cambios):
    raiz = {
        "format": "plova-tariff-calendar",
        "version": 1,
        "profiles": [{"profile": p, "bands": [{"start": "%02d:%02d" % (h, m), "tariff": t}
                                              for h, m, t in perfiles.get(p, [])]}
                     for p in range(1, 9)],
        "seasons": [{"start": "%02d/%02d" % (d, m), "profile": p} for m, d, p in temporadas],
        "weekend": finde,
    }
    raiz.update(cambios)
    return (json.dumps(raiz, indent=4, sort_keys=True) + "\n").encode()


calendarios = {
    "sample": calendario(MUESTRA_PERFILES, MUESTRA_TEMPORADAS, 7),
    "empty": calendario({}, [], 0),
    "leap-day": calendario({3: [(23, 59, 4)]}, [(2, 29, 1)], 8),
    # Bad files of the reader's tests: each spoils one field.
    "april-31": calendario({}, [(4, 31, 1)], 0),
    "version-2": calendario(MUESTRA_PERFILES, MUESTRA_TEMPORADAS, 7, version=2),
    "weekend-9": calendario({}, [], 9),
    "hour-24": calendario({1: [(24, 0, 1)]}, [], 0),
    "tariff-fraction": calendario({}, [], 0, weekend=1.5),
}
for nombre, contenido in calendarios.items():
    escribir("fuzz_calendario", nombre, contenido)

# ---- fuzz_identidades ----
identidades = {
    "ranges-and-singles": b"1-5, 9, 12",
    "one": b"247",
    "spaced": b" 10 - 20 ,30\t",
    "reversed": b"5-1",
    "repeated": b"1-3, 2",
    "zero": b"0, 248",
    "trailing-comma": b"1,",
}
for nombre, contenido in identidades.items():
    escribir("fuzz_identidades", nombre, contenido)


# ---- fuzz_cabecera_registro ----
def registro(idioma, fin, resto):
    """Byte 0 puts the header of language `idioma` (0, 1: the language file's;
    2: the program's own wording) and line end `fin` (1: CRLF, 2: LF, 3: none)
    in front of `resto`; 0 takes `resto` as the whole file."""
    return bytes([0 if fin == 0 else idioma * 4 + fin]) + resto


CICLO = (b"2026-12-18T10:15:00+01:00,1," +
         b",".join(b"%g" % v for v in [230.5, 231, 229.75, 5.25, 4.5, 6, 50, 0.98] + [0] * 21) +
         b"\r\n")
cabeceras = {
    "recording-es": registro(0, 1, CICLO * 2),
    "recording-en": registro(1, 1, CICLO),
    "own-wording-lf": registro(2, 2, b""),
    "header-glued": registro(0, 3, b",extra\r\n" + CICLO),
    "other-csv": registro(0, 0, b"a,b,\"c \"\"d\"\"\"\r\n1,2,3\r\n"),
    "empty-first-line": registro(0, 0, b"\r\n" + CICLO),
}
for nombre, contenido in cabeceras.items():
    escribir("fuzz_cabecera_registro", nombre, contenido)
