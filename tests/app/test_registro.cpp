// Recording the measurements to CSV: one whole line per complete cycle with
// the device's values, read back by Python's csv module whatever the locale;
// nothing for a failed or stopped cycle; continuing a file, refusing another's,
// a write failure, and the Record button's texts and names.
// Qt's QWidget is declared before the platform seams name it.
#include <QWidget>

#include "tests/app/app_fixture.h"

#include "app/herramientas/registro.h"

#include "i18n/textos.h"
#include "tests/common/limite_ficheros.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using plova_test::AppFixture;

// First register of each value column, in file order.
const int COLUMNAS[29] = {14, 16, 18, 20, 22,  24,  26,  28,  30,  54,  32,  34,  36,  56, 38,
                          40, 42, 58, 52, 264, 306, 318, 330, 342, 288, 312, 324, 336, 348};

// Prints each row as its fields, one per line, a blank line after each row,
// and every value field as the float the device sent, in Python's shortest
// form, so a value that does not read back the same is caught.
const char* LECTOR = R"(
import csv, struct, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
print(len(rows))
for n, row in enumerate(rows):
    for k, field in enumerate(row):
        if n > 0 and k > 1:
            field = repr(struct.unpack('f', struct.pack('f', float(field)))[0])
        print(field)
    print()
)";

using FilaCsv = std::vector<std::string>;

class RegistroTest : public AppFixture {
  protected:
    std::string fichero;

    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure()) return;
        fichero = dir.filePath("medidas.csv").toStdString();
        openSerialLink();
        if (HasFatalFailure()) return;
        abrir();
    }

    void abrir() {
        ASSERT_EQ(commit(panel_principal, MAIN_READINGS), 0);
        ASSERT_GT(panel_salidas, 0);
        SetCtrlAttribute(panel_salidas, MEASURE_TIMER, ATTR_INTERVAL, 3600.0);
    }

    // Presses Record and chooses `ruta` in the file popup.
    void registrar_en(const std::string& ruta) {
        answers.push_back({1, ruta});
        commit(panel_salidas, MEASURE_RECORD);
    }

    std::string boton() {
        std::string s;
        GetCtrlAttribute(panel_salidas, MEASURE_RECORD, ATTR_LABEL_TEXT, s);
        return s;
    }

    static float valor(int registro, int ronda) {
        return static_cast<float>(ronda * 1000 + registro) + 0.1f;
    }
    void poner_valores(int ronda) {
        for (int r : COLUMNAS)
            model.setFloat(r, valor(r, ronda));
    }

    // The file as Python's csv module reads it: rows of fields.
    std::vector<FilaCsv> leer_csv() {
        QProcess python;
        python.start("python3", {"-c", LECTOR, QString::fromStdString(fichero)});
        EXPECT_TRUE(python.waitForFinished(20000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
        std::vector<FilaCsv> filas;
        FilaCsv actual;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty()) {
                if (!actual.empty()) filas.push_back(actual);
                actual.clear();
            } else {
                actual.push_back(lines[i].toStdString());
            }
        }
        EXPECT_EQ(static_cast<qsizetype>(filas.size()), lines.value(0).toLongLong());
        return filas;
    }

    // What Python prints for the float the device holds.
    static std::string como_python(float v) {
        char texto[40];
        const auto r = std::to_chars(texto, texto + sizeof texto, static_cast<double>(v));
        std::string s(texto, r.ptr);
        if (s.find_first_of(".en") == std::string::npos) s += ".0";
        return s;
    }

    // The ISO 8601 form of the fixture's clock, with this machine's offset.
    std::string hora_esperada() {
        const QDateTime t(QDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday),
                          QTime(now.tm_hour, now.tm_min, now.tm_sec));
        const int desfase = std::abs(t.offsetFromUtc()) / 60;
        return t.toString("yyyy-MM-ddTHH:mm:ss").toStdString() +
               (t.offsetFromUtc() < 0 ? "-" : "+") +
               QString::asprintf("%02d:%02d", desfase / 60, desfase % 60).toStdString();
    }

    void comprobar_linea(const FilaCsv& f, int ronda, const std::string& hora) {
        ASSERT_EQ(f.size(), 31u);
        EXPECT_EQ(f[0], hora);
        EXPECT_EQ(f[1], "1");
        for (std::size_t k = 0; k < 29; ++k) {
            SCOPED_TRACE(testing::Message() << "register " << COLUMNAS[k]);
            EXPECT_EQ(f[k + 2], como_python(valor(COLUMNAS[k], ronda)));
        }
    }

    std::string contenido() {
        QFile f(QString::fromStdString(fichero));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
};

// A locale that writes decimals with a comma, for the program's numbers to
// ignore: German where the system has it, and Qt's default in any case.
class LocaleComa {
  public:
    LocaleComa() {
        const char* antes = std::setlocale(LC_NUMERIC, nullptr);
        antes_ = antes ? antes : "C";
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~LocaleComa() {
        std::setlocale(LC_NUMERIC, antes_.c_str());
        QLocale::setDefault(QLocale::c());
    }

  private:
    std::string antes_;
};

TEST_F(RegistroTest, EachCompleteCycleIsOneLineWithTheDevicesValuesWhateverTheLocale) {
    for (bool coma : {false, true}) {
        SCOPED_TRACE(coma ? "comma locale" : "C locale");
        std::optional<LocaleComa> locale;
        if (coma) locale.emplace();
        QFile::remove(QString::fromStdString(fichero));
        registrar_en(fichero);
        ASSERT_EQ(boton(), texto_boton(TXT_DEJAR_REGISTRAR));
        std::vector<std::string> horas;
        for (int ronda = 1; ronda <= 3; ++ronda) {
            poner_valores(ronda);
            setClock(2024, 12, 25, 13, 45, 7 + 5 * ronda);
            horas.push_back(hora_esperada());
            tick(panel_salidas, MEASURE_TIMER);
        }
        commit(panel_salidas, MEASURE_RECORD);
        EXPECT_EQ(boton(), texto_boton(TXT_REGISTRAR));
        EXPECT_TRUE(popups.size() == 1 && popups[0].kind == platform::PopupRequest::Kind::File);
        popups.clear();

        const auto filas = leer_csv();
        ASSERT_EQ(filas.size(), 4u);
        const FilaCsv& cabecera = filas[0];
        ASSERT_EQ(cabecera.size(), 31u);
        EXPECT_EQ(cabecera[0], "Date and time");
        EXPECT_EQ(cabecera[1], "Identity");
        EXPECT_EQ(cabecera[2], "Voltage L1 (V)");
        EXPECT_EQ(cabecera[11], "Active power Σ (kW)");
        EXPECT_EQ(cabecera[16], "Power factor L1");
        EXPECT_EQ(cabecera[20], "Frequency (Hz)");
        EXPECT_EQ(cabecera[21], "Active energy Total (kWh)");
        EXPECT_EQ(cabecera[30], "Reactive energy T4 (kvarh)");
        for (int ronda = 1; ronda <= 3; ++ronda) {
            SCOPED_TRACE(ronda);
            comprobar_linea(filas[ronda], ronda, horas[ronda - 1]);
        }
    }
}

TEST_F(RegistroTest, NotANumberAndInfinitiesAreWrittenAsSuch) {
    registrar_en(fichero);
    model.setFloat(14, std::numeric_limits<float>::quiet_NaN());
    model.setFloat(16, std::numeric_limits<float>::infinity());
    model.setFloat(18, -std::numeric_limits<float>::infinity());
    tick(panel_salidas, MEASURE_TIMER);
    const auto filas = leer_csv();
    ASSERT_EQ(filas.size(), 2u);
    ASSERT_EQ(filas[1].size(), 31u);
    EXPECT_EQ(filas[1][2], "nan");
    EXPECT_EQ(filas[1][3], "inf");
    EXPECT_EQ(filas[1][4], "-inf");
    const std::string texto = contenido();
    EXPECT_NE(texto.find(",NaN,Inf,-Inf,"), std::string::npos) << texto;
}

// A cycle that fails at its first read, at a later read, or that the
// operator's Stop ends part-way leaves no line; the next complete one does.
TEST_F(RegistroTest, FailedAndStoppedCyclesLeaveNoLine) {
    registrar_en(fichero);
    poner_valores(1);

    slave.setFault(sim::Fault::Exception, 1); // read 1
    tick(panel_salidas, MEASURE_TIMER);
    commit(panel_salidas, MEASURE_STOP); // resumes after the failed first read

    faultWhen([](std::size_t n) { return n == 6; }, sim::Fault::Exception); // read 6 of a cycle
    server.clearRequests();
    tick(panel_salidas, MEASURE_TIMER);
    platform::setDelayHook([this](double s) {
        pauses.push_back(s);
        return 0.0;
    });
    EXPECT_EQ(noAnswerPopups(), 2);

    // Stop pressed by the operator during read 3: the cycle ends there.
    server.clearRequests();
    QWidget* stop = platform::controlWidget(panel_salidas, MEASURE_STOP);
    bool pulsado = false;
    platform::setDelayHook([&](double) {
        if (!pulsado && server.requests().size() == 3) {
            pulsado = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        }
        return 0.0;
    });
    tick(panel_salidas, MEASURE_TIMER);
    EXPECT_TRUE(pulsado);
    EXPECT_LT(server.requests().size(), 12u);
    QTest::qWait(50); // the held Stop runs: measuring halts
    platform::setDelayHook([](double) { return 0.0; });
    commit(panel_salidas, MEASURE_STOP); // and resumes

    poner_valores(2);
    tick(panel_salidas, MEASURE_TIMER);
    const auto filas = leer_csv();
    ASSERT_EQ(filas.size(), 2u);
    comprobar_linea(filas[1], 2, hora_esperada());
    EXPECT_EQ(noAnswerPopups(), 2);
}

// Recording again into the same file continues it under its one header;
// leaving the panel stops recording.
TEST_F(RegistroTest, AFileWithThisHeaderIsContinued) {
    registrar_en(fichero);
    poner_valores(1);
    tick(panel_salidas, MEASURE_TIMER);
    commit(panel_salidas, MEASURE_EXIT);
    abrir();
    EXPECT_EQ(boton(), texto_boton(TXT_REGISTRAR));
    tick(panel_salidas, MEASURE_TIMER); // not recording: no line
    registrar_en(fichero);
    poner_valores(2);
    tick(panel_salidas, MEASURE_TIMER);
    const auto filas = leer_csv();
    ASSERT_EQ(filas.size(), 3u);
    comprobar_linea(filas[1], 1, hora_esperada());
    comprobar_linea(filas[2], 2, hora_esperada());
    EXPECT_EQ(noAnswerPopups(), 0);
}

// A file that is not this recording's, a file that cannot be read, and a
// cancelled choice: nothing is written and recording does not start.
TEST_F(RegistroTest, AnotherFileOrNoChoiceStartsNothing) {
    const std::string ajeno = dir.filePath("ajeno.csv").toStdString();
    {
        QFile f(QString::fromStdString(ajeno));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a,b,c\r\n1,2,3\r\n");
    }
    const std::string carpeta = dir.filePath("carpeta").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(carpeta)));
    const struct {
        std::string ruta;
        int texto; // the popup's first line, 0 for none
    } casos[] = {
        {ajeno, TXT_FICHERO_OTROS_DATOS},
        {carpeta, TXT_NO_SE_PUEDE_REGISTRAR},
        {"", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        popups.clear();
        registrar_en(c.ruta);
        EXPECT_EQ(boton(), texto_boton(TXT_REGISTRAR));
        ASSERT_EQ(popups.size(), c.texto ? 2u : 1u);
        if (c.texto) {
            EXPECT_EQ(popups[1].title, texto_etiqueta(TXT_ERROR));
            EXPECT_EQ(popups[1].message.rfind(texto_etiqueta(c.texto) + "\n" + c.ruta, 0), 0u)
                << popups[1].message;
        }
        tick(panel_salidas, MEASURE_TIMER);
    }
    QFile f(QString::fromStdString(ajeno));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "a,b,c\r\n1,2,3\r\n");
}

// The file becomes unwritable while recording: one popup naming it, recording
// stops, measuring goes on.
TEST_F(RegistroTest, AWriteFailureStopsRecordingAndSaysSoOnce) {
    registrar_en(fichero);
    tick(panel_salidas, MEASURE_TIMER);
    const std::string antes = contenido();
    popups.clear();
    {
        // A full disk: the file may not grow past what it holds.
        plova_test::LimiteFicheros disco_lleno(antes.size());
        for (int n = 0; n < 3; ++n)
            tick(panel_salidas, MEASURE_TIMER);
    }
    EXPECT_EQ(contenido(), antes) << "no part of a line";
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, texto_etiqueta(TXT_ERROR));
    EXPECT_EQ(popups[0].message.rfind(texto_etiqueta(TXT_REGISTRO_DETENIDO) + "\n" + fichero, 0),
              0u);
    EXPECT_EQ(boton(), texto_boton(TXT_REGISTRAR));
    EXPECT_EQ(server.requests().size(), 12u * 4);
}

// Choosing a file that holds a recording of this program, begun in another
// language: the program asks whether to continue it (the file dialog does
// not offer to replace it, which would not happen), and does what the
// operator answers.
TEST_F(RegistroTest, ChoosingAnExistingRecordingAsksToContinueItInAnyLanguage) {
    registrar_en(fichero); // in English
    poner_valores(1);
    tick(panel_salidas, MEASURE_TIMER);
    commit(panel_salidas, MEASURE_RECORD);
    const std::string grabado = contenido();
    commit(panel_salidas, MEASURE_EXIT);
    useLanguage(1);
    abrir();

    const std::string otro = dir.filePath("otro.csv").toStdString();
    const struct {
        const char* nombre;
        std::deque<platform::PopupAnswer> respuestas;
        std::string registrando_en; // "" for none
        std::size_t popups;
    } casos[] = {
        {"cancel", {{1, fichero}, {3, ""}}, "", 2},
        {"another name", {{1, fichero}, {2, ""}, {1, otro}}, otro, 3},
        {"continue", {{1, fichero}, {1, ""}}, fichero, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        popups.clear();
        answers = c.respuestas;
        commit(panel_salidas, MEASURE_RECORD);
        ASSERT_EQ(popups.size(), c.popups);
        EXPECT_EQ(popups[0].kind, platform::PopupRequest::Kind::File);
        EXPECT_FALSE(popups[0].replaceQuestion);
        const auto& pregunta = popups[1];
        EXPECT_EQ(pregunta.kind, platform::PopupRequest::Kind::Generic);
        EXPECT_EQ(pregunta.title, texto_etiqueta(TXT_REGISTRAR));
        EXPECT_EQ(pregunta.message, texto_etiqueta(TXT_REGISTRO_EXISTENTE) + "\n" + fichero);
        EXPECT_EQ(pregunta.buttons, (std::vector<std::string>{texto_etiqueta(TXT_SEGUIR_REGISTRO),
                                                              texto_etiqueta(TXT_OTRO_NOMBRE),
                                                              texto_etiqueta(TXT_CANCELAR)}));
        std::string linea;
        GetCtrlVal(panel_salidas, MEASURE_RECORD_FILE, linea);
        EXPECT_EQ(linea, c.registrando_en.empty()
                             ? ""
                             : texto_etiqueta(TXT_REGISTRANDO_EN) + " " + c.registrando_en);
        if (!c.registrando_en.empty()) commit(panel_salidas, MEASURE_RECORD);
        if (c.registrando_en != fichero) {
            EXPECT_EQ(contenido(), grabado);
        }
    }

    // Continued under its English header, in the same columns.
    answers = {{1, fichero}, {1, ""}};
    commit(panel_salidas, MEASURE_RECORD);
    poner_valores(2);
    tick(panel_salidas, MEASURE_TIMER);
    const auto filas = leer_csv();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0][0], "Date and time");
    comprobar_linea(filas[1], 1, hora_esperada());
    comprobar_linea(filas[2], 2, hora_esperada());
    // The other name got a recording of its own, in the language now in use.
    QFile f(QString::fromStdString(otro));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), cabecera_registro() + "\r\n");
}

// The file being written is deleted, moved away or replaced by another:
// recording stops and says so once, and nothing is written where the file
// was.
TEST_F(RegistroTest, AFileThatIsNoLongerWhereRecordingBeganStopsIt) {
    const QString ruta = QString::fromStdString(fichero);
    const QString movido = dir.filePath("movido.csv");
    const struct {
        const char* nombre;
        std::function<void()> accion;
        std::optional<std::string> queda; // what the path holds afterwards
    } casos[] = {
        {"deleted", [&] { QFile::remove(ruta); }, std::nullopt},
        {"moved", [&] { QFile::rename(ruta, movido); }, std::nullopt},
        {"replaced",
         [&] {
             QFile::remove(ruta);
             QFile f(ruta);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("someone else's\r\n");
         },
         "someone else's\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(ruta);
        QFile::remove(movido);
        registrar_en(fichero);
        tick(panel_salidas, MEASURE_TIMER);
        const std::string grabado = contenido();
        c.accion();
        popups.clear();
        for (int n = 0; n < 3; ++n)
            tick(panel_salidas, MEASURE_TIMER);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, texto_etiqueta(TXT_ERROR));
        EXPECT_EQ(popups[0].message, texto_etiqueta(TXT_REGISTRO_DETENIDO) + "\n" + fichero + "\n" +
                                         texto_etiqueta(TXT_FICHERO_DESAPARECIDO));
        EXPECT_EQ(boton(), texto_boton(TXT_REGISTRAR));
        if (c.queda) {
            EXPECT_EQ(contenido(), *c.queda);
        } else {
            EXPECT_FALSE(QFile::exists(ruta));
        }
        if (QFile::exists(movido)) {
            QFile f(movido);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll().toStdString(), grabado) << "the moved file is left as it was";
        }
    }
}

// A recording whose last line has no line end (the header alone, edited
// by hand; a lone CR) gets one before the first new line, which would
// otherwise be glued to it.
TEST_F(RegistroTest, ALastLineWithoutItsEndIsEndedBeforeTheFirstNewLine) {
    for (const std::string fin : {"", "\r"}) {
        SCOPED_TRACE(fin.empty() ? "no line end" : "a lone CR");
        {
            QFile f(QString::fromStdString(fichero));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write((cabecera_registro() + fin).c_str());
        }
        registrar_en(fichero);
        poner_valores(1);
        tick(panel_salidas, MEASURE_TIMER);
        commit(panel_salidas, MEASURE_RECORD);
        EXPECT_EQ(contenido().rfind(cabecera_registro() + "\r\n", 0), 0u) << contenido();
        const auto filas = leer_csv();
        ASSERT_EQ(filas.size(), 2u);
        comprobar_linea(filas[1], 1, hora_esperada());
    }
}

// The new controls take their texts in the current language when the panel
// opens, and a screen reader reads them by those texts.
TEST_F(RegistroTest, TheButtonsSpeakTheCurrentLanguage) {
    for (int idioma : {1, 2}) {
        SCOPED_TRACE(idioma);
        commit(panel_salidas, MEASURE_EXIT);
        useLanguage(idioma);
        abrir();
        registrar_en(fichero);
        const struct {
            int control;
            int texto;
        } botones[] = {{MEASURE_RECORD, TXT_DEJAR_REGISTRAR}, {MEASURE_TREND, TXT_TENDENCIA}};
        for (const auto& b : botones) {
            QWidget* w = platform::controlWidget(panel_salidas, b.control);
            ASSERT_NE(w, nullptr);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(QAccessible::Name).toStdString(), texto_etiqueta(b.texto));
        }
        std::string linea;
        GetCtrlVal(panel_salidas, MEASURE_RECORD_FILE, linea);
        EXPECT_EQ(linea, texto_etiqueta(TXT_REGISTRANDO_EN) + " " + fichero);
        commit(panel_salidas, MEASURE_RECORD);
        QFile::remove(QString::fromStdString(fichero)); // the header is the language's
    }
}

} // namespace
