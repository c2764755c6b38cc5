// The program from its entry point: start-up, identity prompt, main panel,
// exit question and information popup.
#include "plova_version.h"
#include "tests/app/arranque_fixture.h"
#include "tests/app/boton_tarifa.h"
#include "tests/common/child_process.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace plova_test {
namespace {

using Arranque = ArranqueFixture;

TEST_F(Arranque, FirstStartAsksForTheLanguageAndShowsTheMainPanelInItByTheTariffButtonRule) {
    DialogoVisto visto;
    Vista vista;
    guion.luego(responder_dialogo(visto, Respuesta::Ok, 2));
    guion.luego([&] { vista = ver(); });
    guion.luego(salir());

    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(guion.ejecutados(), 3);
    EXPECT_TRUE(visto.visto);
    EXPECT_EQ(visto.nombres.size(), 2u);
    EXPECT_EQ(idioma_guardado(), "2");
    EXPECT_TRUE(vista.visible);
    esperar_textos(vista, 2);
    // The check mark is on the language chosen in the dialog, which the texts are in.
    EXPECT_EQ(vista.marca_1, 0);
    EXPECT_EQ(vista.marca_2, 1);
    EXPECT_EQ(vista.valor_puerto, 1);
    EXPECT_EQ(vista.valor_baudios, 9600);
    EXPECT_EQ(vista.tarifa_visible, boton_tarifa_visible());

    // The identity prompt, in the chosen language.
    ASSERT_EQ(popups.size(), 1u);
    const auto& p = popups[0];
    EXPECT_EQ(p.kind, platform::PopupRequest::Kind::Generic);
    EXPECT_EQ(p.title, entrada(2, 7));
    EXPECT_EQ(p.message,
              entrada(2, 489) + " " + entrada(2, 7) + "\n0 Broadcast " + entrada(2, 557));
    EXPECT_EQ(p.buttons, (std::vector<std::string>{"Ok", mostrado(2, 86)}));
    EXPECT_TRUE(p.hasTextField);
    EXPECT_EQ(p.maxReplyLength, 3);
    EXPECT_EQ(p.enterButton, 1);
}

// The first start's choice cannot be stored: the program goes on in it, and
// says, in it, why the next start will ask again.
TEST_F(Arranque, FirstStartChoiceThatCannotBeStoredIsToldInTheChosenLanguage) {
    DialogoVisto visto;
    std::optional<LimiteFicheros> disco_lleno;
    const auto responder = responder_dialogo(visto, Respuesta::Ok, 2);
    Vista vista;
    guion.luego([&] {
        disco_lleno.emplace();
        responder();
    });
    guion.luego([&] {
        disco_lleno.reset();
        vista = ver();
    });
    guion.luego(salir());

    EXPECT_EQ(arrancar(), 0);
    EXPECT_TRUE(visto.visto);
    esperar_textos(vista, 2);
    EXPECT_EQ(idioma_guardado(), std::nullopt);
    ASSERT_EQ(popups.size(), 2u); // the notice, then the identity prompt
    EXPECT_EQ(popups[0].title, entrada(2, 21));
    EXPECT_EQ(popups[0].message, entrada(2, 582) + "\n" + platform::registryFile());
    EXPECT_EQ(popups[1].title, entrada(2, 7));
}

TEST_F(Arranque, StoredLanguageDecidesTextsAndCheckMarks) {
    struct Caso {
        const char* guardado;
        int respuesta; // language picked in the dialog; 0 when none may show
        int textos;
        int marca; // the item carrying the check mark
    } casos[] = {
        {"2", 0, 2, 2}, {"1", 0, 1, 1}, {"0", 1, 1, 1}, {"abc", 2, 2, 2}, {"3", 2, 2, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        QFile::remove(dir.filePath("registry.reg"));
        guardar_idioma(c.guardado);
        DialogoVisto visto;
        Vista vista;
        if (c.respuesta) guion.luego(responder_dialogo(visto, Respuesta::Ok, c.respuesta));
        guion.luego([&] { vista = ver(); });
        guion.luego(salir());

        EXPECT_EQ(arrancar(), 0);
        EXPECT_EQ(visto.visto, c.respuesta != 0);
        esperar_textos(vista, c.textos);
        EXPECT_EQ(vista.marca_1, c.marca == 1 ? 1 : 0);
        EXPECT_EQ(vista.marca_2, c.marca == 2 ? 1 : 0);
        EXPECT_EQ(idioma_guardado(), c.respuesta ? std::to_string(c.respuesta) : c.guardado);
        DiscardPanel(panel_principal);
        panel_principal = 0;
    }
}

TEST_F(Arranque, QuittingTheLanguageDialogEndsWithMinusOne) {
    DialogoVisto visto;
    guion.luego(responder_dialogo(visto, Respuesta::Quit));
    EXPECT_EQ(arrancar(), -1);
    EXPECT_TRUE(visto.visto);
    EXPECT_EQ(idioma_guardado(), std::nullopt);
    EXPECT_TRUE(popups.empty()); // no identity prompt
    EXPECT_EQ(texto_registro(), "");
}

TEST_F(Arranque, IdentityPromptAnswer) {
    const struct {
        const char* respuesta;
        int identidad;
    } casos[] = {{"", 0},   {"abc", 0},   {"12a", 12},  {" -5", -5},
                 {"+7", 7}, {"255", 255}, {"1234", 123}};
    guardar_idioma("1");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respuesta);
        answers = {{1, c.respuesta}};
        popups.clear();
        guion.luego(salir());
        EXPECT_EQ(arrancar(), 0);
        EXPECT_EQ(identidad, c.identidad);
        ASSERT_EQ(popups.size(), 1u);
        // Enter alone, without typing, answers 1.
        EXPECT_EQ(popups[0].initialReply, "1");
        DiscardPanel(panel_principal);
        panel_principal = 0;
    }
}

TEST_F(Arranque, CancelledIdentityPromptEndsWithZeroAndWritesNothing) {
    guardar_idioma("2");
    const std::string antes = texto_registro();
    answers = {{2, "5"}};
    guion.luego(salir()); // must never run: the event loop is not entered
    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(guion.ejecutados(), 0);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(texto_registro(), antes);
    EXPECT_EQ(panel_principal, 0);
}

TEST_F(Arranque, PortAndBaudRateDefaults) {
    struct Caso {
        const char* nombre;
        std::optional<unsigned> puerto; // stored as dword
        std::optional<unsigned> baudios;
        const char* puerto_texto; // stored as text instead, when given
        int esperado_puerto, esperado_baudios;
        const char* anillo; // the port ring's item: what the link opens
        bool tcp;           // so the baud rate is dimmed, not the TCP/IP endpoint
    } casos[] = {
        {"none", {}, {}, nullptr, 1, 9600, "COM 1 \u2014 /dev/ttyS0", false},
        {"zeros", 0u, 0u, nullptr, 1, 9600, "COM 1 \u2014 /dev/ttyS0", false},
        {"tcp", 99u, 1200u, nullptr, 99, 1200, "TCP/IP", true},
        {"port 20, 19200 baud", 20u, 19200u, nullptr, 20, 9600, "COM 20 \u2014 /dev/ttyS19", false},
        {"4800", 16u, 4800u, nullptr, 16, 4800, "COM 16 \u2014 /dev/ttyS15", false},
        {"2400", 3u, 2400u, nullptr, 3, 2400, "COM 3 \u2014 /dev/ttyS2", false},
        {"port stored as text", {}, 9600u, "3", 51, 9600, "COM 51 \u2014 /dev/ttyS50", false},
        {"highest COM number", 98u, 9600u, nullptr, 98, 9600, "COM 98 \u2014 /dev/ttyS97", false},
        {"port 150", 150u, 9600u, nullptr, 150, 9600, "TCP/IP (150)", true},
        {"two digits stored as text", {}, 9600u, "12", 12849, 9600, "TCP/IP (12849)", true},
        {"negative port", 0xFFFFFFFBu, 9600u, nullptr, -5, 9600, "TCP/IP (-5)", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(dir.filePath("registry.reg"));
        guardar_idioma("1");
        const std::string clave = ruta_clave(SECCION_RECUERDA);
        if (c.puerto) WT_RegWriteULong(WT_KEY_HKLM, clave, VALOR_PUERTO, *c.puerto, 1);
        if (c.puerto_texto) WT_RegWriteString(WT_KEY_HKLM, clave, VALOR_PUERTO, c.puerto_texto);
        if (c.baudios) WT_RegWriteULong(WT_KEY_HKLM, clave, VALOR_BAUDIOS, *c.baudios, 1);
        Vista vista;
        guion.luego([&] { vista = ver(); });
        guion.luego(salir());
        EXPECT_EQ(arrancar(), 0);
        EXPECT_EQ(Puerto, c.esperado_puerto);
        EXPECT_EQ(velocidad, c.esperado_baudios);
        EXPECT_EQ(vista.valor_baudios, c.esperado_baudios);
        // The ring always shows the port the link will open, even one it does not list.
        EXPECT_EQ(vista.valor_puerto, c.esperado_puerto);
        EXPECT_EQ(vista.texto_puerto, c.anillo);
        EXPECT_EQ(vista.baudios_atenuado, c.tcp ? 1 : 0);
        EXPECT_EQ(vista.ip_atenuado, c.tcp ? 0 : 1);
        EXPECT_EQ(vista.puerto_tcp_atenuado, c.tcp ? 0 : 1);
        DiscardPanel(panel_principal);
        panel_principal = 0;
    }
}

// The widest address shows whole in the IP field whatever the length of the
// labels beside it: the panel grows around the field rather than cut it.
TEST_F(Arranque, IpFieldShowsAWholeAddressInEitherLanguage) {
    const QString direccion = QStringLiteral("255.255.255.255");
    for (const char* idioma : {"1", "2"}) {
        SCOPED_TRACE(idioma);
        guardar_idioma(idioma);
        int ancho_texto = 0, ancho_libre = 0;
        guion.luego([&] {
            auto* campo =
                qobject_cast<QLineEdit*>(platform::controlWidget(panel_principal, MAIN_IP));
            ASSERT_NE(campo, nullptr);
            campo->setText(direccion);
            QApplication::processEvents();
            // The room QLineEdit draws its text in: its contents rectangle
            // less its text margins and its own 2 pixels each side.
            QStyleOptionFrame opcion;
            opcion.initFrom(campo);
            opcion.rect = campo->rect();
            opcion.lineWidth =
                campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, campo);
            const QRect dentro = campo->style()
                                     ->subElementRect(QStyle::SE_LineEditContents, &opcion, campo)
                                     .marginsRemoved(campo->textMargins());
            ancho_libre = dentro.width() - 4;
            ancho_texto = QFontMetrics(campo->font()).horizontalAdvance(direccion);
        });
        guion.luego(salir());
        EXPECT_EQ(arrancar(), 0);
        EXPECT_GT(ancho_texto, 0);
        EXPECT_GE(ancho_libre, ancho_texto);
        DiscardPanel(panel_principal);
        panel_principal = 0;
    }
}

TEST_F(Arranque, ExitQuestionAsksBeforeTheProgramEnds) {
    guardar_idioma("2");
    answers = {{1, "1"}, {1, ""}};
    guion.luego([] { CallCtrlCallback(panel_principal, MAIN_EXIT, EVENT_COMMIT, 0, 0, nullptr); });
    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(panel_principal, 0);

    ASSERT_EQ(popups.size(), 2u);
    const auto& p = popups[1];
    EXPECT_EQ(p.title, entrada(2, 345));
    EXPECT_EQ(p.message, entrada(2, 20));
    EXPECT_EQ(p.buttons, (std::vector<std::string>{mostrado(2, 441), mostrado(2, 86)}));
    EXPECT_FALSE(p.hasTextField);
    EXPECT_EQ(p.enterButton, 1);
    EXPECT_EQ(idioma_guardado(), "2");
}

// Two copies of the program: this one starts on COM 1 at 9600 baud, and
// while it runs another copy (a second process) stores COM 3 at 4800 baud
// at its exit. This one's exit stores only what it changed itself, so the
// other copy's choice stays for everything this one left alone.
TEST_F(Arranque, ExitStoresOnlyWhatThisCopyChanged) {
    const struct {
        const char* nombre;
        std::vector<int> puertos, baudios; // chosen in this copy, in turn
        const char* puerto_guardado;       // in the store afterwards
        const char* baudios_guardados;
    } casos[] = {
        {"nothing chosen", {}, {}, "dword:00000003", "dword:000012c0"},
        {"baud rate chosen", {}, {2400}, "dword:00000003", "dword:00000960"},
        {"port chosen", {5}, {}, "dword:00000005", "dword:000012c0"},
        {"both chosen", {5}, {1200}, "dword:00000005", "dword:000004b0"},
        {"chosen and put back", {5, 1}, {2400, 9600}, "dword:00000003", "dword:000012c0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(dir.filePath("registry.reg"));
        guardar_idioma("2");
        ASSERT_EQ(Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_PUERTO, 1), 0);
        ASSERT_EQ(Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_BAUDIOS, 9600), 0);
        popups.clear();
        answers = {{1, "1"}, {1, ""}};
        guion.luego([&] {
            ChildProcess otra_copia;
            ASSERT_TRUE(otra_copia.start(
                {"store-link", dir.filePath("registry.reg").toStdString(), "3", "4800"}));
            EXPECT_EQ(otra_copia.readLine(), "0");
            EXPECT_EQ(otra_copia.readLine(), "0");
            EXPECT_EQ(otra_copia.wait(), 0);
            for (int p : c.puertos) {
                SetCtrlVal(panel_principal, MAIN_PORT, p);
                CallCtrlCallback(panel_principal, MAIN_PORT, EVENT_COMMIT, 0, 0, nullptr);
            }
            for (int b : c.baudios) {
                SetCtrlVal(panel_principal, MAIN_BAUD, b);
                CallCtrlCallback(panel_principal, MAIN_BAUD, EVENT_COMMIT, 0, 0, nullptr);
            }
            CallCtrlCallback(panel_principal, MAIN_EXIT, EVENT_COMMIT, 0, 0, nullptr);
        });
        EXPECT_EQ(arrancar(), 0);
        EXPECT_EQ(panel_principal, 0);
        EXPECT_EQ(popups.size(), 2u) << "the identity prompt and the exit question, no notice";

        const std::string reg = texto_registro();
        EXPECT_NE(reg.find(std::string("\"Port\"=") + c.puerto_guardado + "\n"), std::string::npos)
            << reg;
        EXPECT_NE(reg.find(std::string("\"Bdrate\"=") + c.baudios_guardados + "\n"),
                  std::string::npos)
            << reg;
        EXPECT_EQ(idioma_guardado(), "2");
    }
}

// Port and baud rate that cannot be stored: one notice for both, the old
// values stay, and the program still ends.
TEST_F(Arranque, ExitThatCannotSaveTellsOnceAndStillEnds) {
    guardar_idioma("2");
    ASSERT_EQ(Veko_GEN_Escribir_int_REG(SECCION_RECUERDA, VALOR_PUERTO, 7), 0);
    const std::string antes = texto_registro();
    answers = {{1, "1"}, {1, ""}};
    guion.luego([] {
        // Both changed, so both are due to be stored.
        SetCtrlVal(panel_principal, MAIN_PORT, 2);
        CallCtrlCallback(panel_principal, MAIN_PORT, EVENT_COMMIT, 0, 0, nullptr);
        SetCtrlVal(panel_principal, MAIN_BAUD, 2400);
        CallCtrlCallback(panel_principal, MAIN_BAUD, EVENT_COMMIT, 0, 0, nullptr);
        LimiteFicheros disco_lleno;
        CallCtrlCallback(panel_principal, MAIN_EXIT, EVENT_COMMIT, 0, 0, nullptr);
    });
    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(panel_principal, 0);

    ASSERT_EQ(popups.size(), 3u); // identity prompt, exit question, the notice
    EXPECT_EQ(popups[2].kind, platform::PopupRequest::Kind::Message);
    EXPECT_EQ(popups[2].title, entrada(2, 21));
    EXPECT_EQ(popups[2].message, entrada(2, 580) + "\n" + platform::registryFile());
    EXPECT_EQ(texto_registro(), antes);
}

TEST_F(Arranque, DecliningTheExitQuestionChangesNothing) {
    guardar_idioma("1");
    const std::string antes = texto_registro();
    answers = {{1, ""}, {2, ""}};
    bool visible = false;
    guion.luego([] { CallCtrlCallback(panel_principal, MAIN_EXIT, EVENT_COMMIT, 0, 0, nullptr); });
    guion.luego([&] { visible = ver().visible; });
    guion.luego(salir());
    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(guion.ejecutados(), 3);
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_TRUE(visible);
    EXPECT_EQ(texto_registro(), antes);
}

TEST_F(Arranque, ClosingTheMainWindowAsksTheExitQuestion) {
    guardar_idioma("1");
    answers = {{1, ""}, {2, ""}, {1, ""}};
    bool visible = false;
    auto cerrar = [] { platform::panelWidget(panel_principal)->close(); };
    guion.luego(cerrar); // declined: still running
    guion.luego([&] { visible = ver().visible; });
    guion.luego(cerrar); // confirmed: the program ends
    EXPECT_EQ(arrancar(), 0);
    EXPECT_TRUE(visible);
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[1].title, entrada(1, 345));
    EXPECT_EQ(popups[2].title, entrada(1, 345));
    EXPECT_EQ(panel_principal, 0) << "the confirmed exit ended the program";
}

TEST_F(Arranque, ConfiguredFontEndsTheFirstStartWithARestartNotice) {
    const char* clave = "SOFTWARE\\National Instruments\\CVI Run-Time Engine\\cvirte";
    WT_RegWriteString(WT_KEY_HKLM, clave, "DialogFontName", "Courier");
    guardar_idioma("2");
    EXPECT_EQ(arrancar(), -1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Restart");
    EXPECT_EQ(panel_principal, 0);

    popups.clear();
    guion.luego(salir());
    EXPECT_EQ(arrancar(), 0);
    EXPECT_EQ(guion.ejecutados(), 1);
    EXPECT_EQ(popups.size(), 1u); // the identity prompt
}

TEST_F(Arranque, LanguageFileFailuresEndWithMinusOne) {
    directorio_propio(std::nullopt);
    guardar_idioma("1");
    EXPECT_EQ(arrancar(), -1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Error");
    EXPECT_EQ(popups[0].message,
              "File not found : " + dir.filePath("bin").toStdString() + "/language.ini");
    EXPECT_EQ(panel_principal, 0);
}

// The identity prompt is the first window: no panel is built and the form
// library (with Qt UiTools behind it) is not mapped before it, so the prompt
// does not wait for them. A resource file that cannot be read is told once
// the main panel is wanted, naming the file.
TEST_F(Arranque, ThePanelsAreBuiltAfterTheIdentityPromptAndAFailureIsTold) {
    const auto mapeado = [](const char* que) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(que);
    };
    guardar_idioma("1");
    bool formularios_antes = true, uitools_antes = true, panel_antes = true;
    platform::setPopupHandler([&](const platform::PopupRequest& r) {
        popups.push_back(r);
        if (popups.size() == 1) {
            formularios_antes = mapeado("libplova_forms");
            uitools_antes = mapeado("libQt6UiTools");
            panel_antes = panel_principal != 0;
        }
        return platform::PopupAnswer{1, "1"};
    });
    guion.luego(salir());
    EXPECT_EQ(arrancar(), 0);
    EXPECT_FALSE(formularios_antes);
    EXPECT_FALSE(uitools_antes);
    EXPECT_FALSE(panel_antes);
    EXPECT_TRUE(ver().visible);
    EXPECT_TRUE(mapeado("libplova_forms"));
    DiscardPanel(panel_principal);
    panel_principal = 0;

    // The same start with a resource file that is no resource file.
    QFile idiomas(QString::fromStdString(bin + "/language.ini"));
    ASSERT_TRUE(idiomas.open(QIODevice::ReadOnly));
    directorio_propio(idiomas.readAll().toStdString());
    QFile roto(dir.filePath("bin/plova.uir"));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly | QIODevice::Truncate));
    roto.write("not a resource file");
    roto.close();
    popups.clear();
    EXPECT_EQ(arrancar(), -1);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].title, "Error");
    EXPECT_EQ(popups[1].message, "The panels cannot be loaded from : " +
                                     dir.filePath("bin").toStdString() + "/plova.uir");
    EXPECT_EQ(panel_principal, 0);
}

TEST_F(Arranque, LanguageFileWithoutSectionsShowsAnEmptyDialog) {
    directorio_propio("; no language here\n");
    DialogoVisto visto;
    guion.luego(responder_dialogo(visto, Respuesta::Ok));
    EXPECT_EQ(arrancar(), -1);
    EXPECT_TRUE(visto.visto);
    EXPECT_TRUE(visto.nombres.empty());
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(idioma_guardado(), std::nullopt);
}

// Texts missing from the language file never take a button away nor leave a
// question unable to say what it asks: the language dialog, the identity
// prompt and the exit question stay answerable, and the exit question's
// first button still ends the program and stores the settings.
TEST_F(Arranque, MissingTextsLeaveEveryQuestionAnswerable) {
    // The shipped file with its first section cut short before entry 400.
    std::string recortado;
    {
        QFile f(QString::fromStdString(bin + "/language.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bool cortando = false;
        for (const QByteArray& linea : f.readAll().split('\n')) {
            if (linea.startsWith("0400=")) cortando = true;
            if (linea.startsWith("[English]")) cortando = false;
            if (!cortando) recortado += linea.toStdString() + "\n";
        }
    }
    const struct {
        const char* que;
        std::string ini;
        std::vector<std::string> botones_salida;
        std::string titulo_identidad;
    } casos[] = {
        {"empty section", "[Solo]\n", {"Yes", "Cancel"}, "Identity"},
        {"gap in the keys",
         "[Short]\n0000=zero\n0001=Config\n0002=Readings\n0004=four\n",
         {"Yes", "Cancel"},
         "Identity"},
        {"first section cut short", recortado, {mostrado(2, 441), mostrado(1, 86)}, mostrado(1, 7)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        popups.clear();
        QFile::remove(dir.filePath("registry.reg"));
        directorio_propio(c.ini);
        std::vector<std::string> botones_dialogo;
        DialogoVisto visto;
        guion.luego([&] {
            for (int b : {LANGDLG_OK, LANGDLG_QUIT})
                if (auto* w = qobject_cast<QPushButton*>(platform::controlWidget(LANGDLG, b)))
                    botones_dialogo.push_back(w->text().toStdString());
        });
        guion.luego(responder_dialogo(visto, Respuesta::Ok, 1));
        guion.luego(
            [] { CallCtrlCallback(panel_principal, MAIN_EXIT, EVENT_COMMIT, 0, 0, nullptr); });
        answers = {{1, "5"}, {1, ""}}; // the identity prompt, then the exit question's first button
        const int pasos = guion.ejecutados();
        EXPECT_EQ(arrancar(), 0);
        EXPECT_EQ(guion.ejecutados() - pasos, 3);
        EXPECT_EQ(botones_dialogo, (std::vector<std::string>{"OK", "Quit"}));

        ASSERT_EQ(popups.size(), 2u);
        const auto& prompt = popups[0];
        EXPECT_EQ(prompt.title, c.titulo_identidad);
        EXPECT_EQ(prompt.buttons.size(), 2u);
        for (const auto& b : prompt.buttons)
            EXPECT_FALSE(b.empty());
        EXPECT_EQ(identidad, 5);

        const auto& salida = popups[1];
        EXPECT_FALSE(salida.title.empty());
        EXPECT_FALSE(salida.message.empty());
        EXPECT_EQ(salida.buttons, c.botones_salida);
        EXPECT_EQ(panel_principal, 0);
    }
}

TEST_F(Arranque, InformationPopupComesAndGoes) {
    guardar_idioma("1");
    int info = 0;
    bool visible = false, discarded = false;
    std::string version;
    guion.luego([&] {
        EXPECT_EQ(CallMenuCallback(menu, MENUBAR_INFO), 0);
        info = panel_informacion;
        QWidget* w = platform::panelWidget(info);
        visible = w && w->isVisible();
        GetCtrlVal(info, INFO_VERSION, version);
    });
    guion.luego([&] {
        EXPECT_EQ(CallCtrlCallback(info, INFO_EXIT, EVENT_COMMIT, 0, 0, nullptr), 0);
        discarded = platform::panelWidget(info) == nullptr;
    });
    guion.luego(salir());
    EXPECT_EQ(arrancar(), 0);
    EXPECT_GT(info, 0);
    EXPECT_TRUE(visible);
    EXPECT_EQ(version, "v " PLOVA_VERSION); // the project's one version
    EXPECT_TRUE(discarded);
}

} // namespace
} // namespace plova_test
