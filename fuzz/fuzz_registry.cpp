// Fuzz target: the settings store's text form. Any file parses or is refused
// without harm; a store that parses is written back to a text that parses to
// the same keys and values (names, types and bytes), and is written the same
// way again; a value set in it, as the store's front end would set it, reads
// back with its type and bytes and leaves every other value as it was.
//
// Input: byte 0 is the length w of the value to set, the next w bytes
// describe it (type selector, name length, name, key length, key, data), and
// the rest is the file.
#include "platform/registry_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace reg = platform::reg;

namespace {

void comprobar(bool condicion, const char* que) {
    if (!condicion) {
        std::fprintf(stderr, "broken: %s\n", que);
        std::abort();
    }
}

bool mismo_almacen(const reg::Store& a, const reg::Store& b) {
    if (a.keys.size() != b.keys.size()) return false;
    for (size_t k = 0; k < a.keys.size(); ++k) {
        const reg::Key& x = a.keys[k];
        const reg::Key& y = b.keys[k];
        if (x.path != y.path || x.values.size() != y.values.size()) return false;
        for (size_t v = 0; v < x.values.size(); ++v) {
            const reg::Value& p = x.values[v];
            const reg::Value& q = y.values[v];
            if (p.name != q.name || p.type != q.type || p.bytes != q.bytes) return false;
        }
    }
    return true;
}

// What the front end accepts as a name: no control characters.
bool imprimible(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// A key path as the front end forms it under HKEY_LOCAL_MACHINE: printable,
// no empty key name inside, outer backslashes dropped.
std::optional<std::string> ruta(const std::string& clave) {
    if (!imprimible(clave)) return std::nullopt;
    const auto primero = clave.find_first_not_of('\\');
    if (primero == std::string::npos) return std::string("HKEY_LOCAL_MACHINE");
    const std::string dentro = clave.substr(primero, clave.find_last_not_of('\\') - primero + 1);
    if (dentro.find("\\\\") != std::string::npos) return std::nullopt;
    return "HKEY_LOCAL_MACHINE\\" + dentro;
}

struct Escritura {
    std::string clave;
    reg::Value valor;
};

std::string tomar(std::span<const uint8_t>& d, size_t n) {
    n = std::min(n, d.size());
    std::string s(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(n));
    d = d.subspan(n);
    return s;
}

std::optional<Escritura> leer_escritura(std::span<const uint8_t> d) {
    if (d.size() < 3) return std::nullopt;
    const uint8_t tipo = d[0];
    d = d.subspan(1);
    const size_t largo_nombre = d[0];
    d = d.subspan(1);
    std::string nombre = tomar(d, largo_nombre);
    const size_t largo_clave = d.empty() ? 0 : d[0];
    if (!d.empty()) d = d.subspan(1);
    const auto clave = ruta(tomar(d, largo_clave));
    if (!clave || !imprimible(nombre)) return std::nullopt;

    Escritura e{*clave, reg::Value{std::move(nombre), reg::kTypeBinary, {}}};
    QByteArray datos(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size()));
    switch (tipo % 4) {
    case 0: // WT_RegWriteString: the text and its terminating zero
        e.valor.type = reg::kTypeString;
        e.valor.bytes = datos + QByteArray(1, '\0');
        break;
    case 1: // WT_RegWriteULong: four bytes, little-endian
        e.valor.type = reg::kTypeDword;
        e.valor.bytes = (datos + QByteArray(4, '\0')).left(4);
        break;
    case 2:
        e.valor.bytes = datos;
        break;
    default: // any other type a file may hold
        e.valor.type = tipo >> 2;
        e.valor.bytes = datos;
    }
    return e;
}

// Written out, the store reads back the same; written again, the same text.
reg::Store ida_y_vuelta(const reg::Store& almacen) {
    const QByteArray texto = reg::serialize(almacen);
    auto leido = reg::parse(texto);
    comprobar(leido.has_value(), "what the store writes parses");
    comprobar(mismo_almacen(almacen, *leido), "what the store writes parses to the same values");
    comprobar(reg::serialize(*leido) == texto, "written twice, the same text");
    return std::move(*leido);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> d(data, size);
    const size_t w = d.empty() ? 0 : std::min<size_t>(d[0], d.size() - 1);
    const auto escritura = leer_escritura(d.subspan(std::min<size_t>(1, d.size()), w));
    const auto resto = d.subspan(std::min<size_t>(1 + w, d.size()));

    const auto leido = reg::parse(QByteArray(reinterpret_cast<const char*>(resto.data()),
                                             static_cast<qsizetype>(resto.size())));
    // A file that does not parse reads as an empty store.
    reg::Store almacen = leido ? *leido : reg::Store{};
    ida_y_vuelta(almacen);
    if (!escritura) return 0;

    const reg::Store antes = almacen;
    almacen.set(escritura->clave, escritura->valor);
    const reg::Store despues = ida_y_vuelta(almacen);
    const reg::Value* v = despues.find(escritura->clave, escritura->valor.name);
    comprobar(v != nullptr, "the value written is found");
    comprobar(v->type == escritura->valor.type && v->bytes == escritura->valor.bytes,
              "the value written keeps its type and bytes");

    // Every other value is as it was.
    for (const reg::Key& k : antes.keys)
        for (const reg::Value& x : k.values) {
            const reg::Value* y = despues.find(k.path, x.name);
            comprobar(y != nullptr, "other values stay");
            if (y == v) continue;
            comprobar(y->type == x.type && y->bytes == x.bytes, "other values keep their bytes");
        }
    return 0;
}
