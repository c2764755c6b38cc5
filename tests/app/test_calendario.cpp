// The tariff panel's whole calendar against the simulated device: read all,
// files saved and opened, send all with its read-back, compare, and cancel.
#include "calendario_fixture.h"

#include "device/fichero_calendario.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace plova_test {
namespace {

// Each test starts with the serial link open, the panel open and the server's request log emptied,
// so every request count or function string checked afterwards holds only what the test itself set
// off.
class CalendarTest : public CalendarFixture {
  protected:
    // The fixture's own SetUp has to run first; the ASSERT on openPanel stops the test at once if
    // the panel fails to open, rather than driving controls on a panel that is not there.
    void SetUp() override {
        CalendarFixture::SetUp();
        openSerialLink();
        ASSERT_EQ(openPanel(), 0);
        // Emptying the log here drops any exchange made while the link or panel was being opened.
        server.clearRequests();
    }

    // Function codes of the requests the device received, in order.
    std::string functions() const {
        // Each code is followed by a space, so two reads give "3 3 " and the expected strings in
        // the tests end with a space too.
        std::string s;
        for (const auto& r : wireRequests())
            s += std::to_string(r.function) + " ";
        return s;
    }
};

TEST_F(CalendarTest, ASavedCalendarOpenedAndSentReachesTheRegistersExactly) {
    putOnDevice(model, sample());
    const auto original = calendarRegisters(model);
    // The profile is chosen before the read, so the band table shows profile 2 once the read
    // finishes.
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 2);
    commit(panel_salidas, TARIFF_READ_ALL);
    EXPECT_TRUE(popups.empty());
    // Read all is ten reads of holding registers (Modbus function 3) and no writes.
    EXPECT_EQ(functions(), "3 3 3 3 3 3 3 3 3 3 ");
    EXPECT_EQ(calendario_panel, sample());
    // The panel shows what it read: the chosen profile's bands, which profile
    // they are, and the weekend.
    EXPECT_EQ(tramo, 2);
    // A band is hour, minute and tariff, the same order the compare text prints as "09:00 Tariff
    // 2".
    expectTable({{0, 0, 4}, {12, 15, 1}});
    EXPECT_EQ(profileShown(), 2);
    EXPECT_EQ(value(TARIFF_WEEKEND), 7);
    EXPECT_EQ(state(), t(TXT_CALENDARIO_DEL_EQUIPO) + " 1");

    const std::string file = path("fleet.json");
    chooseFile(file);
    commit(panel_salidas, TARIFF_SAVE_FILE);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].kind, platform::PopupRequest::Kind::File);
    Calendario fromFile;
    // The test takes a false return as success, and fromFile must then equal the sample.
    EXPECT_FALSE(calendario_de_json(readFile(file), fromFile));
    EXPECT_EQ(fromFile, sample());

    // Another device, another calendar; the file brings the first one back.
    for (int a = 768; a <= 875; ++a)
        model.setReg(a, 0x1111);
    // Register 12 holds the weekend profile in both bytes (weekend 2 reads 0x0202 later on), so
    // zeroing it along with the block above leaves none of the sample on the device.
    model.setReg(12, 0);
    // With the panel's calendar emptied, anything equal to the sample after the open can only have
    // come from the file.
    calendario_panel = {};
    chooseFile(file);
    commit(panel_salidas, TARIFF_OPEN_FILE);
    EXPECT_EQ(calendario_panel, sample());
    EXPECT_EQ(state(), t(TXT_CALENDARIO_DEL_FICHERO) + " fleet.json");

    server.clearRequests();
    popups.clear();
    commit(panel_salidas, TARIFF_SEND_ALL);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(calendarRegisters(model), original);
    // Send all is nine multi-register writes (16) and one single-register write (6), then the ten
    // reads of read all as its read-back: 20 exchanges, the total the cancel test reports.
    EXPECT_EQ(functions(), "16 16 16 16 16 16 16 16 16 6 3 3 3 3 3 3 3 3 3 3 ");
    // The read-back matched the panel, so the results say the two are identical.
    EXPECT_EQ(resultsText(), t(TXT_IDENTICO));
}

TEST_F(CalendarTest, SendAllAndCompareListTheDifferences) {
    putOnDevice(model, sample());
    commit(panel_salidas, TARIFF_READ_ALL);
    Calendario device = sample();
    // This moves band 2 of profile 1 from 08:30 to 09:00, the first line of the expected
    // differences.
    device.perfiles[0][1] = {9, 0, 2};
    // With profile 7 emptied, the device side of its band 1 prints as "none".
    device.perfiles[6].clear();
    // The added season becomes band 4 on the device, and the panel has no band 4.
    device.temporadas.push_back({12, 31, 1});
    device.finde = 2;
    putOnDevice(model, device);

    server.clearRequests();
    commit(panel_salidas, TARIFF_COMPARE);
    EXPECT_EQ(functions(), "3 3 3 3 3 3 3 3 3 3 ") << "compare writes nothing";
    EXPECT_EQ(resultsText(), "Differences:\n"
                             "Day profile 1, band 2: panel 08:30 Tariff 2; device 09:00 Tariff 2\n"
                             "Day profile 7, band 1: panel 07:00 Tariff 2; device none\n"
                             "Seasons, band 4: panel none; device 31/12 Profile 1\n"
                             "Weekend profile: panel 7; device 2")
        << "texts of the English section";
    // Closing the results panel must set its handle back to 0.
    commit(panel_resultados, RESULTS_CLOSE);
    EXPECT_EQ(panel_resultados, 0);

    // A device that does not keep what it was sent: its read-back differs.
    platform::setDelayHook([this](double s) {
        pauses.push_back(s);
        if (model.reg(12) == 0x0707) model.setReg(12, 0x0505);
        return 0.0;
    });
    commit(panel_salidas, TARIFF_SEND_ALL);
    EXPECT_EQ(resultsText(), "Differences:\nWeekend profile: panel 7; device 5");
    EXPECT_TRUE(popups.empty());
}

// For each action, Cancel is pressed after a set number of requests; the count must then stop
// there, and one popup must say how far it got.
TEST_F(CalendarTest, CancelStopsBetweenExchangesAndSaysWhatWasDone) {
    const struct {
        const char* what;
        int control;
        std::size_t cancelAfter;
        std::string says;
    } rows[] = {
        {"send all", TARIFF_SEND_ALL, 3,
         "Exchanges done: 3 / 20\nAlready written to the device: Day profile 1, Day profile 2, "
         "Day profile 3\nThe device now holds a mixed calendar: those blocks are the panel's, "
         "the others are as they were."},
        {"read all", TARIFF_READ_ALL, 4,
         "Exchanges done: 4 / 10\nThe panel's calendar has not changed."},
        {"compare", TARIFF_COMPARE, 1,
         "Exchanges done: 1 / 10\nNothing was written to the device."},
    };
    // Each row starts from the sample on the panel, the loaded flag set and an empty device, so no
    // row sees what the one before it left.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        calendario_panel = sample();
        calendario_cargado = true;
        putOnDevice(model, {});
        server.clearRequests();
        popups.clear();
        // The lambda takes the row by reference, and cancelButton is null once the progress panel
        // has gone, so a click can only happen while it is still shown.
        platform::setDelayHook([this, &r](double s) {
            pauses.push_back(s);
            // The operator presses Cancel while exchange n is under way.
            if (server.requests().size() == r.cancelAfter)
                if (QAbstractButton* b = cancelButton()) b->click();
            return 0.0;
        });
        commit(panel_salidas, r.control);
        // The request count equals cancelAfter, so no exchange starts after the click.
        EXPECT_EQ(server.requests().size(), r.cancelAfter);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, t(TXT_CANCELADO));
        EXPECT_EQ(popups[0].message, r.says);
        // Whatever was cancelled, the panel's calendar stays the sample; for read all this is the
        // "has not changed" the popup reports.
        EXPECT_EQ(calendario_panel, sample());
        EXPECT_EQ(panel_resultados, 0);
        EXPECT_EQ(cancelButton(), nullptr) << "the progress panel has gone";
        if (r.control == TARIFF_SEND_ALL) {
            // A band's first register is written so its hex digits read as the time: 06:00 is
            // 0x0600, and 05:45 is 0x0545 further down.
            EXPECT_EQ(block(profileRegister(1))[0], 0x0600) << "sent before the cancel";
            // The device was emptied at the start of the row, so a zero here means profile 8 was
            // never written.
            EXPECT_EQ(block(profileRegister(8))[1], 0x0000) << "not sent after it";
        }
    }
}

// The fault hits request index 4, the fifth, which is why five requests are counted; the failed
// read leaves the calendar unloaded and the panel empty.
TEST_F(CalendarTest, AFailedExchangeIsOnePopupAndChangesNothing) {
    putOnDevice(model, sample());
    calendario_panel = {};
    faultWhen([](std::size_t n) { return n == 4; }, sim::Fault::Exception);
    commit(panel_salidas, TARIFF_READ_ALL);
    EXPECT_EQ(noAnswerPopups(), 1);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(server.requests().size(), 5u);
    EXPECT_FALSE(calendario_cargado);
    EXPECT_EQ(calendario_panel, Calendario{});
    EXPECT_EQ(state(), t(TXT_SIN_CALENDARIO));
}

// Send all stopped by the device: the popup says why (the device silent,
// or refusing with the exception code of its reply), which blocks it took,
// and that it now holds a mixed calendar.
TEST_F(CalendarTest, ASendAllThatFailsPartWaySaysWhatTheDeviceNowHolds) {
    tiempoSerieCorto();
    const std::string mixed = "\nAlready written to the device: Day profile 1, Day profile 2, "
                              "Day profile 3\nThe device now holds a mixed calendar: those "
                              "blocks are the panel's, the others are as they were.";
    const struct {
        const char* what;
        std::size_t failing; // the request that fails, from 0
        sim::Fault fault;
        std::string says;
    } rows[] = {
        {"silent at the first block", 0, sim::Fault::Silent, "No answer"},
        {"refusing the first block", 0, sim::Fault::Exception, "Refused (exception 4)"},
        {"silent at the fourth block", 3, sim::Fault::Silent, "No answer" + mixed},
        {"refusing the fourth block", 3, sim::Fault::Exception, "Refused (exception 4)" + mixed},
        {"silent in the read-back", 12, sim::Fault::Silent,
         "No answer\nThe whole calendar has been written to the device, but it could not be "
         "read back to check it."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        calendario_panel = sample();
        calendario_cargado = true;
        putOnDevice(model, {});
        server.clearRequests();
        popups.clear();
        // The predicate counts requests from 0 and is given each row's index and kind of fault.
        faultWhen([&r](std::size_t n) { return n == r.failing; }, r.fault);
        if (r.failing == 0) slave.setFault(r.fault, 1);
        commit(panel_salidas, TARIFF_SEND_ALL);
        // The failing request is the last one sent: nothing goes out after a failure.
        EXPECT_EQ(server.requests().size(), r.failing + 1);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, t(TXT_ERROR));
        EXPECT_EQ(popups[0].message, r.says);
        EXPECT_EQ(panel_resultados, 0);
        // Profile 1 holds the panel's data only when a later request failed, that is, only when
        // its own block went through.
        EXPECT_EQ(block(profileRegister(1))[0], r.failing > 0 ? 0x0600 : 0x0000);
        // Profile 7 is written only when the failure comes after it: index 3 stops before it,
        // while index 12 is the third read of the read-back (writes take indexes 0 to 9), after
        // the whole calendar is written.
        EXPECT_EQ(block(profileRegister(7))[0], r.failing > 6 ? 0x0700 : 0x0000);
    }
}

// Without a loaded calendar, each of the three actions gives only the "no calendar" popup, and the
// device gets no request at all.
TEST_F(CalendarTest, NothingGoesOutWithoutACalendar) {
    for (int control : {TARIFF_SEND_ALL, TARIFF_COMPARE, TARIFF_SAVE_FILE}) {
        SCOPED_TRACE(control);
        popups.clear();
        commit(panel_salidas, control);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].message, t(TXT_SIN_CALENDARIO));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CalendarTest, TheBandListGoesIntoTheCalendar) {
    putOnDevice(model, sample());
    commit(panel_salidas, TARIFF_READ_ALL);
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 4);
    commit(panel_salidas, TARIFF_CLEAR);
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 4);
    addBand(5, 45, 3);
    SetCtrlVal(panel_salidas, TARIFF_WEEKEND, 2);
    // The profile is switched to 5 before the list is taken, so the list goes into profile 5 and
    // profile 4 keeps its old bands.
    SetCtrlVal(panel_salidas, TARIFF_PROFILE, 5);
    commit(panel_salidas, TARIFF_TAKE_LIST);
    EXPECT_EQ(profileShown(), 5) << "the list is now profile 5's in the calendar";
    Calendario expected = sample();
    // perfiles counts from 0, so index 4 is profile 5.
    expected.perfiles[4] = {{5, 45, 3}};
    expected.finde = 2;
    EXPECT_EQ(calendario_panel, expected);
    commit(panel_salidas, TARIFF_SEND_ALL);
    // 5:45 with tariff 3 starts with 0x0545, and the weekend of 2 is written into both bytes of
    // register 12.
    EXPECT_EQ(block(profileRegister(5))[0], 0x0545);
    EXPECT_EQ(model.reg(12), 0x0202);
    EXPECT_EQ(resultsText(), t(TXT_IDENTICO));
}

// A calendar built on the panel can hold a date the inputs' ranges let
// through: it is refused with its place, named as the file and as the panel
// count it.
TEST_F(CalendarTest, ACalendarThatCannotBeKeptNamesItsPlaceBothWays) {
    flipMode(1, 1);
    // The inputs let day 31 through with month 2; the check only comes when the calendar is saved.
    addBand(2, 31, 1); // 31 February
    commit(panel_salidas, TARIFF_TAKE_LIST);
    popups.clear();
    commit(panel_salidas, TARIFF_SAVE_FILE);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, t(TXT_CALENDARIO_NO_VALIDO));
    // The place is named as the file counts it, from 0, and as the panel does, from 1: seasons[0]
    // is Season 1.
    EXPECT_EQ(popups[0].message, t(TXT_ERR_FECHA) + ": seasons[0].start (Season 1)");
}

// A bad file is refused with the place of its first bad field, as the
// operator reads it; the panel keeps the calendar it had. One file per cause
// and per way of naming a place: the reader's own table of bad files is in
// tests/device.
TEST_F(CalendarTest, BadFilesAreRefusedWithThePlaceOfTheFirstBadField) {
    // Every row edits a copy of the sample taken through calendario_a_json, so the one fault it
    // adds is the only fault in the file.
    const QJsonObject good =
        QJsonDocument::fromJson(QByteArray::fromStdString(calendario_a_json(sample()))).object();
    using Edit = CambioFichero;
    const auto band = cambiar_tramo;
    const auto season = cambiar_temporada;
    const auto top = cambiar_arriba;
    // The place is named as the file counts (from 0) and, where the panel
    // shows a number, as the panel counts (from 1).
    const struct {
        const char* what;
        Edit edit;
        int cause;
        std::string place;
        std::string onPanel;
    } rows[] = {
        {"other format", top("format", "something-else"), TXT_ERR_FORMATO, "format", ""},
        {"version 2", top("version", 2), TXT_ERR_VERSION, "version", ""},
        {"version as text", top("version", "1"), TXT_ERR_TIPO, "version", ""},
        {"no weekend", top("weekend", QJsonValue::Undefined), TXT_ERR_FALTA, "weekend", ""},
        {"misspelt key", top("weekends", 3), TXT_ERR_DESCONOCIDO, "weekends", ""},
        {"profiles out of order",
         [](QJsonObject& root) {
             // toArray and toObject return copies in Qt, so each level is changed and then written
             // back, down to the root.
             QJsonArray ps = root["profiles"].toArray();
             QJsonObject p = ps[2].toObject();
             // The third profile is numbered 5 where 3 belongs, so it is out of order.
             p["profile"] = 5;
             ps[2] = p;
             root["profiles"] = ps;
         },
         TXT_ERR_RANGO, "profiles[2].profile", "Day profile 3"},
        {"nine bands",
         [](QJsonObject& root) {
             QJsonArray ps = root["profiles"].toArray();
             QJsonObject p = ps[7].toObject();
             QJsonArray bs = p["bands"].toArray();
             // A copy of band 0 is added, so profile 8 now has more bands than a profile may hold.
             bs.append(bs[0]);
             p["bands"] = bs;
             ps[7] = p;
             root["profiles"] = ps;
         },
         TXT_ERR_CANTIDAD, "profiles[7].bands", "Day profile 8"},
        {"hour 24", band(1, 1, "start", "24:00"), TXT_ERR_HORA, "profiles[1].bands[1].start",
         "Day profile 2, band 2"},
        {"31 April", season(1, "start", "31/04"), TXT_ERR_FECHA, "seasons[1].start", "Season 2"},
    };
    // The panel holds another calendar, from the device.
    Calendario shown;
    shown.perfiles[0] = {{1, 2, 3}};
    shown.finde = 4;
    putOnDevice(model, shown);
    commit(panel_salidas, TARIFF_READ_ALL);
    // The table and the state text are recorded before the loop, so every refused file can be
    // checked to leave them as they were.
    const auto rowsBefore = tableRows();
    const std::string stateBefore = state();
    const std::string file = path("bad.json");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts again from the good object, so exactly one fault is in play.
        QJsonObject root = good;
        r.edit(root);
        writeFile(file, QJsonDocument(root).toJson().toStdString());
        popups.clear();
        chooseFile(file);
        commit(panel_salidas, TARIFF_OPEN_FILE);
        // The first popup is the file choice, and the second is the refusal.
        ASSERT_EQ(popups.size(), 2u);
        EXPECT_EQ(popups[1].title, t(TXT_FICHERO_NO_VALIDO));
        // Top-level fields have no panel name, so they get no bracketed part.
        const std::string onPanel = r.onPanel.empty() ? "" : " (" + r.onPanel + ")";
        EXPECT_EQ(popups[1].message, t(r.cause) + ": " + r.place + onPanel + "\n" + file)
            << "texts of the English section";
        EXPECT_EQ(calendario_panel, shown);
        EXPECT_EQ(tableRows(), rowsBefore);
        EXPECT_EQ(value(TARIFF_WEEKEND), 4);
        EXPECT_EQ(state(), stateBefore);
    }
    // Not JSON at all, and no file at all.
    writeFile(file, "{\n  \"format\": \"plova-tariff-calendar\",\n  \"version\": 1,,\n}\n");
    popups.clear();
    chooseFile(file);
    commit(panel_salidas, TARIFF_OPEN_FILE);
    ASSERT_EQ(popups.size(), 2u);
    // rfind from position 0 returning 0 checks that the message starts with this text.
    EXPECT_EQ(popups[1].message.rfind(t(TXT_ERR_SINTAXIS) + " (line 3)\n", 0), 0u)
        << popups[1].message;
    popups.clear();
    chooseFile(path("missing.json"));
    commit(panel_salidas, TARIFF_OPEN_FILE);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].title, t(TXT_NO_SE_LEE));
    EXPECT_EQ(calendario_panel, shown);
    // A cancelled choice does nothing at all.
    popups.clear();
    // An empty choice stands for a cancelled dialog: only the file popup appears, and the panel
    // keeps its calendar.
    chooseFile("");
    commit(panel_salidas, TARIFF_OPEN_FILE);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(calendario_panel, shown);
}

TEST_F(CalendarTest, AFileThatCannotBeWrittenIsToldWithItsPath) {
    calendario_panel = sample();
    calendario_cargado = true;
    const std::string inMissingDir = path("no/such/dir/cal.json");
    chooseFile(inMissingDir);
    commit(panel_salidas, TARIFF_SAVE_FILE);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].title, t(TXT_NO_SE_ESCRIBE));
    // The message starts with the full path that could not be written, followed by a new line.
    EXPECT_EQ(popups[1].message.rfind(inMissingDir + "\n", 0), 0u);
}

// A screen reader reads every new control in the language shown; the panel
// takes its texts each time it opens, so a language chosen from the main
// panel's menu shows on the next opening.
TEST_F(CalendarTest, NewControlsAreNamedInTheLanguageShown) {
    const auto name = [](int panel, int control) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(platform::controlWidget(panel, control));
        return a ? a->text(QAccessible::Name).toStdString() : "<none>";
    };
    const struct {
        int control, entry;
    } rows[] = {
        {TARIFF_CALENDAR_TITLE, TXT_CALENDARIO_COMPLETO},
        {TARIFF_READ_ALL, TXT_LEER_TODO},
        {TARIFF_SEND_ALL, TXT_ENVIAR_TODO},
        {TARIFF_COMPARE, TXT_COMPARAR},
        {TARIFF_OPEN_FILE, TXT_ABRIR_FICHERO},
        {TARIFF_SAVE_FILE, TXT_GUARDAR_FICHERO},
        {TARIFF_TAKE_LIST, TXT_TOMAR_LISTA},
        {TARIFF_FLEET_IDS, TXT_IDENTIDADES},
        {TARIFF_SEND_FLEET, TXT_ENVIAR_VARIOS},
        {TARIFF_CALENDAR_STATE, TXT_SIN_CALENDARIO},
    };
    std::string seen[2];
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        // The panel is closed before each language, because it takes its texts only when it opens.
        closePanel();
        useLanguage(language);
        ASSERT_EQ(openPanel(), 0);
        for (const auto& r : rows) {
            SCOPED_TRACE(r.control);
            EXPECT_EQ(name(panel_salidas, r.control),
                      QString::fromStdString(t(r.entry)).simplified().toStdString());
            seen[language - 1] += name(panel_salidas, r.control);
        }
        // Compare needs a loaded calendar to open the results panel whose Close button is checked.
        calendario_panel = sample();
        calendario_cargado = true;
        commit(panel_salidas, TARIFF_COMPARE);
        ASSERT_GT(panel_resultados, 0);
        EXPECT_EQ(name(panel_resultados, RESULTS_CLOSE), t(TXT_CERRAR));
        commit(panel_resultados, RESULTS_CLOSE);
        calendario_cargado = false;
    }
    // If the names were the same in both languages, the language switch would not have reached the
    // controls.
    EXPECT_NE(seen[0], seen[1]);
}

} // namespace
} // namespace plova_test
