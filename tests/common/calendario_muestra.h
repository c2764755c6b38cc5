// A tariff calendar with every kind of list filled, and edits of its file
// that each spoil one field: the bad files of the calendar file's reader
// (tests/device) and of the tariff panel (tests/app).
#pragma once

#include "device/calendario.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>

namespace plova_test {

// Profile 8 holds all eight bands, the season table three seasons.
inline Calendario calendario_muestra() {
    Calendario c;
    c.perfiles[0] = {{6, 0, 1}, {8, 30, 2}, {22, 0, 3}};
    c.perfiles[1] = {{0, 0, 4}, {12, 15, 1}};
    c.perfiles[6] = {{7, 0, 2}};
    c.perfiles[7] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 4},
                     {4, 4, 1}, {5, 5, 2}, {6, 6, 3}, {23, 59, 4}};
    c.temporadas = {{3, 1, 2}, {10, 1, 1}, {12, 24, 8}};
    c.finde = 7;
    return c;
}

// An edit of a calendar file's top object.
using CambioFichero = std::function<void(QJsonObject&)>;

// Sets `clave` of band k of profile p (both from 0); an undefined value removes it.
inline CambioFichero cambiar_tramo(int p, int k, const char* clave, QJsonValue v) {
    return [=](QJsonObject& raiz) {
        QJsonArray ps = raiz["profiles"].toArray();
        QJsonObject po = ps[p].toObject();
        QJsonArray bs = po["bands"].toArray();
        QJsonObject b = bs[k].toObject();
        if (v.isUndefined())
            b.remove(clave);
        else
            b[clave] = v;
        bs[k] = b;
        po["bands"] = bs;
        ps[p] = po;
        raiz["profiles"] = ps;
    };
}

// Sets `clave` of season k (from 0).
inline CambioFichero cambiar_temporada(int k, const char* clave, QJsonValue v) {
    return [=](QJsonObject& raiz) {
        QJsonArray ss = raiz["seasons"].toArray();
        QJsonObject s = ss[k].toObject();
        s[clave] = v;
        ss[k] = s;
        raiz["seasons"] = ss;
    };
}

// Sets `clave` of the top object; an undefined value removes it.
inline CambioFichero cambiar_arriba(const char* clave, QJsonValue v) {
    return [=](QJsonObject& raiz) {
        if (v.isUndefined())
            raiz.remove(clave);
        else
            raiz[clave] = v;
    };
}

} // namespace plova_test
