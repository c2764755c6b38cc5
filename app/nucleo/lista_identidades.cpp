/*
 * Parses comma-separated identities and ranges with Lector, a cursor that skips blanks before each
 * look. leer_identidades takes one item at a time, expands a range into the list and stops at the
 * first error, giving its kind and 1-based position.
 */
#include "app/nucleo/lista_identidades.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int MAX_IDENTIDAD = 247;

class Lector {
  public:
    explicit Lector(const std::string& s) : s_(s) {}

    bool fin() {
        blancos();
        return i_ >= s_.size();
    }
    // 1-based position of the next character that is not a blank.
    int posicion() {
        blancos();
        return static_cast<int>(i_) + 1;
    }
    bool toma(char c) {
        blancos();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // An identity 1-247; false (nothing taken) when there is none here.
    bool numero(int& n) {
        blancos();
        std::size_t j = i_;
        long v = 0;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) {
            // The value is capped at 248, so a long run of digits cannot overflow: "99999" stops
            // at 248 and is refused, while "007" reads as 7.
            v = std::min<long>(v * 10 + (s_[j] - '0'), MAX_IDENTIDAD + 1);
            ++j;
        }
        // On failure i_ stays where it was, so the next posicion still points at the bad item.
        if (j == i_ || v < 1 || v > MAX_IDENTIDAD) return false;
        i_ = j;
        n = static_cast<int>(v);
        return true;
    }

  private:
    void blancos() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
    }
    // The reference must not outlive the string it was built from.
    const std::string& s_;
    std::size_t i_ = 0;
};

ListaIdentidades error(ErrorIdentidades e, int posicion) {
    return {{}, e, posicion};
}

} // namespace

ListaIdentidades leer_identidades(const std::string& texto) {
    Lector l(texto);
    if (l.fin()) return error(ErrorIdentidades::Vacia, 1);
    ListaIdentidades lista;
    for (;;) {
        // inicio is the item's first non-blank character; it locates Numero at the start of an
        // item, AlReves and Repetida, so "5-1" reports the 5.
        const int inicio = l.posicion();
        int desde = 0, hasta = 0;
        if (!l.numero(desde)) return error(ErrorIdentidades::Numero, inicio);
        hasta = desde;
        if (l.toma('-')) {
            const int donde = l.posicion();
            if (!l.numero(hasta)) return error(ErrorIdentidades::Numero, donde);
            if (hasta < desde) return error(ErrorIdentidades::AlReves, inicio);
        }
        // Each id is checked against everything already taken: "1-3, 2" fails as Repetida at
        // position 6.
        for (int id = desde; id <= hasta; ++id) {
            if (std::find(lista.identidades.begin(), lista.identidades.end(), id) !=
                lista.identidades.end())
                return error(ErrorIdentidades::Repetida, inicio);
            lista.identidades.push_back(id);
        }
        if (l.fin()) return lista;
        const int donde = l.posicion();
        // Anything other than a comma after an item, as in "1 2", is a Numero error at that
        // character; a trailing comma, as in "1,", fails on the next loop at the end of the text.
        if (!l.toma(',')) return error(ErrorIdentidades::Numero, donde);
    }
}
