// A private settings store and program directory holding a language file the
// test writes, popups recorded and answered by script (the first button when
// the script is empty).
#pragma once

#include "i18n/idioma.h"
#include "platform/registry.h"
#include "platform/ui_seams.h"
#include "platform/util.h"
#include "settings/ajustes.h"
#include "tests/common/idioma_guardado.h"
#include "tests/common/popups_guion.h"
#include "tests/i18n/guion.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace plova_test {

// "[nombre]" and keys 0000 .. entradas-1 whose texts are prefijo + k.
inline std::string seccion(const std::string& nombre, int entradas, const std::string& prefijo) {
    std::string s = "[" + nombre + "]\n";
    for (int k = 0; k < entradas; ++k) {
        char clave[16];
        std::snprintf(clave, sizeof clave, "%04d", k);
        s += std::string(clave) + " = " + prefijo + std::to_string(k) + "\n";
    }
    return s;
}

class IdiomasFixture : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::vector<platform::PopupRequest> popups;
    std::deque<platform::PopupAnswer> answers; // scripted answers; button 1 when empty
    Guion guion;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::setRegistryFileOverride(dir.filePath("registry.reg").toStdString());
        platform::setProjectDirOverride(dir.path().toStdString());
        responder_popups(popups, answers);
    }
    void TearDown() override {
        guion.parar();
        platform::setPopupHandler({});
        platform::setProjectDirOverride("");
        platform::setRegistryFileOverride("");
    }

    std::string ruta_ini() const { return dir.filePath("language.ini").toStdString(); }
    void escribir_ini(const std::string& texto) const {
        QFile f(QString::fromStdString(ruta_ini()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.data(), static_cast<qint64>(texto.size()));
    }

    static void guardar_idioma(const std::string& texto) { plova_test::guardar_idioma(texto); }
    static std::optional<std::string> idioma_guardado() { return plova_test::idioma_guardado(); }

    // Veko_AsignarIdioma with the language dialog answered by `paso` if it opens.
    std::optional<TablaTextos> asignar(std::function<void()> paso = {}) {
        if (paso) guion.luego(std::move(paso));
        guion.empezar();
        auto tabla = Veko_AsignarIdioma();
        guion.parar();
        return tabla;
    }
};

} // namespace plova_test
