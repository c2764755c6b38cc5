// Fixture for the tariff panel's whole-calendar tools: the panel open on the
// simulated device, files in a private directory, and what the progress and
// results panels show.
#pragma once

#include "tarifa_fixture.h"

#include "app/paneles/calendario.h"
#include "device/calendario.h"
#include "i18n/textos.h"
#include "platform/text_files.h"
#include "tests/common/calendario_muestra.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <string>

namespace plova_test {

class CalendarFixture : public TariffFixture {
  protected:
    void SetUp() override {
        TariffFixture::SetUp();
        calendario_panel = {};
        calendario_cargado = false;
    }
    void TearDown() override {
        if (panel_resultados > 0) commit(panel_resultados, RESULTS_CLOSE);
        TariffFixture::TearDown();
    }

    std::string path(const std::string& name) { return dir.filePath(name.c_str()).toStdString(); }
    static std::string readFile(const std::string& p) {
        std::string s, why;
        EXPECT_EQ(ReadTextFile(p, 1 << 20, s, why), 0) << why;
        return s;
    }
    static void writeFile(const std::string& p, const std::string& s) {
        std::string why;
        ASSERT_EQ(WriteTextFileAtomically(p, s, why), 0) << why;
    }
    // The next file popup answers `p` ("" cancels).
    void chooseFile(const std::string& p) { answers.push_back({1, p}); }

    // Puts `c` into the simulated device's registers.
    void putOnDevice(sim::DeviceModel& m, const Calendario& c) {
        const BloquesCalendario b = codificar_calendario(c);
        for (int p = 1; p <= 8; ++p)
            putBlock(m, profileRegister(p), b.perfiles[static_cast<std::size_t>(p - 1)]);
        putBlock(m, 864, b.temporadas);
        m.setReg(12, b.finde);
    }
    static void putBlock(sim::DeviceModel& m, int first, const BloqueTramos& bytes) {
        for (int i = 0; i < BLOCK; ++i)
            m.setReg(first + i, static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]));
    }
    // Registers 768-875 and 12 of a device.
    static std::vector<uint16_t> calendarRegisters(const sim::DeviceModel& m) {
        std::vector<uint16_t> r;
        for (int a = 768; a <= 875; ++a)
            r.push_back(m.reg(a));
        r.push_back(m.reg(12));
        return r;
    }

    std::string resultsText() {
        std::string s = "<no results panel>";
        if (panel_resultados > 0) GetCtrlVal(panel_resultados, RESULTS_TEXT, s);
        return s;
    }
    std::string state() { return text(TARIFF_CALENDAR_STATE); }

    // The Cancel button of the progress panel while it is up.
    static QAbstractButton* cancelButton() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "PROGRESS" && w->isVisible())
                return w->findChild<QAbstractButton*>("PROGRESS_CANCEL");
        return nullptr;
    }

    // A calendar with something in every kind of block.
    static Calendario sample() { return calendario_muestra(); }
};

} // namespace plova_test
