// Fixture for the tariff panel: opens it from the main panel and reads back
// what the operator sees (texts, table rows, ranges) and what the device holds.
#pragma once

#include "app_fixture.h"

#include "app/paneles/tarifa.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace plova_test {

class TariffFixture : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Each test is a session of its own: no failed read of an earlier one.
        lista_sin_valor = false;
    }

    static constexpr const char* LIMIT_TEXT = "maximo de tramos alcanzado";

    // First register of day profile p (1-8) in the device's map.
    static int profileRegister(int p) {
        static constexpr int FIRST[] = {768, 780, 792, 804, 816, 828, 840, 852};
        return p >= 1 && p <= 8 ? FIRST[p - 1] : -1;
    }
    static constexpr int BLOCK = 12; // registers of a band-list block

    static std::string t(int k) { return texto_etiqueta(k); }
    // A band-list button's label: the verb with its access key, then the noun.
    static std::string t2(int a, int b) { return texto_boton(a) + " " + t(b); }

    // Opens the tariff panel as the main panel's Tariffs button does, talking to slave 1.
    int openPanel() {
        SetCtrlVal(panel_principal, MAIN_ID, 1);
        int result = commit(panel_principal, MAIN_TARIFF);
        EXPECT_GT(panel_salidas, 0);
        return result;
    }
    void closePanel() { commit(panel_salidas, TARIFF_EXIT); }

    void addBand(int first, int second, int third) {
        SetCtrlVal(panel_salidas, TARIFF_HOUR, first);
        SetCtrlVal(panel_salidas, TARIFF_MINUTE, second);
        SetCtrlVal(panel_salidas, TARIFF_RATE, third);
        commit(panel_salidas, TARIFF_ADD);
    }
    // Flips the mode switch to `on` and answers the question with `button`.
    void flipMode(int on, int button) {
        answers.push_back({button, ""});
        SetCtrlVal(panel_salidas, TARIFF_MODE, on);
        commit(panel_salidas, TARIFF_MODE);
    }

    int value(int control) {
        int v = -12345;
        GetCtrlVal(panel_salidas, control, v);
        return v;
    }
    std::string text(int control) {
        std::string s = "<none>";
        GetCtrlVal(panel_salidas, control, s);
        return s;
    }
    std::string label(int control) {
        std::string s = "<none>";
        GetCtrlAttribute(panel_salidas, control, ATTR_LABEL_TEXT, s);
        return s;
    }
    int attribute(int control, int attr) {
        int v = -12345;
        GetCtrlAttribute(panel_salidas, control, attr, v);
        return v;
    }
    std::string columnLabel(int column) {
        std::string s = "<none>";
        GetTableColumnAttribute(panel_salidas, TARIFF_TABLE, column, ATTR_LABEL_TEXT, s);
        return s;
    }
    // A cell's value; nothing when it shows none.
    std::optional<int> cell(int column, int row) {
        int v = 0;
        const int r = GetTableCellVal(panel_salidas, TARIFF_TABLE, {column, row}, v);
        EXPECT_TRUE(r == 0 || r == UIE_NO_VALUE) << "column " << column << " row " << row;
        return r == 0 ? std::optional(v) : std::nullopt;
    }
    // Columns 2-4 of a table row; nothing when they show nothing (a row only
    // partly shown is a fault of its own).
    std::optional<Tramo> row(int r) {
        const auto a = cell(2, r), b = cell(3, r), c = cell(4, r);
        if (a && b && c) return Tramo{*a, *b, *c};
        EXPECT_TRUE(!a && !b && !c) << "row " << r << " partly shown";
        return std::nullopt;
    }
    int rowsInUse() { return attribute(TARIFF_TABLE, ATTR_TABLE_ROWS_IN_USE); }
    std::vector<std::optional<Tramo>> tableRows() {
        std::vector<std::optional<Tramo>> rows;
        for (int r = 1; r <= MAX_TRAMOS; ++r)
            rows.push_back(row(r));
        return rows;
    }
    // The table shows `bands` from row 1, each row numbered, and nothing in
    // the fields of the rows after them.
    void expectTable(const std::vector<Tramo>& bands) {
        for (int r = 1; r <= MAX_TRAMOS; ++r) {
            SCOPED_TRACE(::testing::Message() << "row " << r);
            EXPECT_EQ(cell(1, r), r);
            if (r <= static_cast<int>(bands.size()))
                EXPECT_EQ(row(r), bands[static_cast<std::size_t>(r - 1)]);
            else
                EXPECT_FALSE(row(r).has_value()) << "an unused row shows nothing";
        }
    }
    // The day profile the box beside the table names; nothing when blank.
    std::optional<int> profileShown() {
        int v = 0;
        return GetCtrlVal(panel_salidas, TARIFF_PROFILE_SHOWN, v) == 0 ? std::optional(v)
                                                                       : std::nullopt;
    }
    static std::vector<Tramo> store() {
        std::vector<Tramo> s;
        for (int i = 0; i < MAX_TRAMOS; ++i)
            s.push_back(tramo_guardado(i));
        return s;
    }

    // The twelve registers of a band-list block in the simulated device.
    std::vector<uint16_t> block(int first) {
        std::vector<uint16_t> regs;
        for (int i = 0; i < BLOCK; ++i)
            regs.push_back(model.reg(first + i));
        return regs;
    }
    void setBlock(int first, const std::vector<uint16_t>& regs) {
        for (int i = 0; i < BLOCK; ++i)
            model.setReg(first + i, i < static_cast<int>(regs.size()) ? regs[i] : 0);
    }
    // Block contents given as data bytes (padded with zeros to 24).
    void setBlockBytes(int first, const std::vector<uint8_t>& bytes) {
        std::vector<uint16_t> regs;
        for (int i = 0; i < BLOCK; ++i) {
            auto at = [&](int k) { return k < static_cast<int>(bytes.size()) ? bytes[k] : 0; };
            regs.push_back(static_cast<uint16_t>(at(2 * i) << 8 | at(2 * i + 1)));
        }
        setBlock(first, regs);
    }

    int limitPopups() const {
        int n = 0;
        for (const auto& p : popups)
            if (p.title == t(21) && p.message == LIMIT_TEXT) ++n;
        return n;
    }
    // Whether the last popup is the confirmation "<word> Ok" of a write.
    ::testing::AssertionResult confirmed(int word) const {
        if (popups.empty()) return ::testing::AssertionFailure() << "no popup";
        const auto& p = popups.back();
        if (p.title == t(1) && p.message == t(word) + " Ok") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "popup '" << p.title << "' / '" << p.message << "'";
    }
    // Function code, first register and count of the last request on the serial line.
    struct Request {
        int function = -1;
        int first = -1;
        int count = -1;
        bool operator==(const Request&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Request& r) {
            return os << "function " << r.function << " from " << r.first << " x" << r.count;
        }
    };
    Request lastRequest() const {
        if (server.requests().empty()) return {};
        const auto& f = server.requests().back();
        if (f.size() < 6) return {};
        return {f[1], f[2] << 8 | f[3], f[4] << 8 | f[5]};
    }
};

} // namespace plova_test

// Bands print as {first, second, third} in failure messages.
inline void PrintTo(const Tramo& t, std::ostream* os) {
    *os << "{" << t.primero << ", " << t.segundo << ", " << t.tercero << "}";
}
