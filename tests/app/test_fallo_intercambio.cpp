// The second line of the "No answer" popup: each way an exchange fails, in
// both languages, from what the link recorded; and the popup itself after a
// real failure, its first line as it always was.
#include "tests/app/app_fixture.h"

#include "app/nucleo/fallo_intercambio.h"
#include "i18n/textos.h"

namespace plova_test {
namespace {

class FalloIntercambio : public AppFixture {};

TEST_F(FalloIntercambio, EachOutcomeIsSaidInTheOperatorsLanguage) {
    // A serial place: COM 1 on /dev/ttyUSB0 at 9600 baud, with no IP and port -1; the serial texts
    // name all three.
    const LugarIntercambio com1{1, "/dev/ttyUSB0", 9600, "", -1};
    const LugarIntercambio tcp502{99, "", 9600, "10.0.0.5", 502};
    const LugarIntercambio tcp1502{99, "", 9600, "10.0.0.5", 1502};
    // One row per outcome. On a TCP place, mbap chooses between the Modbus TCP and RTU over TCP
    // wording. segundos is printed with one decimal, as 2.0 s or 10.0 s. excepcion is used only by
    // Excepcion, where 2 reads as illegal data address. SinIp gives its text although its place
    // has an IP, and Correcto gives an empty string in both languages.
    const struct {
        Desenlace desenlace;
        bool mbap;
        double segundos;
        int excepcion;
        LugarIntercambio lugar;
        const char* ingles;
        const char* espanol;
    } casos[] = {
        {Desenlace::SinRespuesta, false, 2.0, 0, com1,
         "No reply from identity 5 on COM 1 (/dev/ttyUSB0) at 9600 baud within 2.0 s \u2014 check "
         "the identity, the baud rate and the wiring, or use Find devices.",
         "Ninguna respuesta de la identidad 5 en COM 1 (/dev/ttyUSB0) a 9600 baudios en 2.0 s "
         "\u2014 compruebe la identidad, la velocidad y el cableado, o use Buscar equipos."},
        {Desenlace::SinRespuesta, true, 10.0, 0, tcp502,
         "No reply from identity 5 at 10.0.0.5:502 (Modbus TCP) within 10.0 s \u2014 check the "
         "identity, the address, the TCP port and the framing.",
         "Ninguna respuesta de la identidad 5 en 10.0.0.5:502 (Modbus TCP) en 10.0 s \u2014 "
         "compruebe la identidad, la dirección, el puerto TCP y la trama."},
        {Desenlace::CrcErroneo, false, 2.0, 0, com1,
         "The reply from identity 5 on COM 1 (/dev/ttyUSB0) at 9600 baud failed its CRC check "
         "(or was cut short) \u2014 check the baud rate and the wiring.",
         "La respuesta de la identidad 5 en COM 1 (/dev/ttyUSB0) a 9600 baudios no pasó la "
         "comprobación de CRC (o llegó cortada) \u2014 compruebe la velocidad y el cableado."},
        {Desenlace::NoResponde, false, 2.0, 0, com1,
         "A reply came on COM 1 (/dev/ttyUSB0) at 9600 baud that does not answer the request to "
         "identity 5 \u2014 another device may be answering, or the identity is not its own.",
         "Llegó en COM 1 (/dev/ttyUSB0) a 9600 baudios una respuesta que no responde a la "
         "petición a la identidad 5 \u2014 puede que conteste otro equipo o que la identidad no "
         "sea la suya."},
        {Desenlace::Excepcion, false, 2.0, 2, com1,
         "Identity 5 on COM 1 (/dev/ttyUSB0) at 9600 baud refused the request with exception 2 "
         "(illegal data address).",
         "La identidad 5 en COM 1 (/dev/ttyUSB0) a 9600 baudios rechazó la petición con la "
         "excepción 2 (illegal data address)."},
        {Desenlace::NoEnviado, false, 10.0, 0, tcp1502,
         "The request to identity 5 could not be sent on 10.0.0.5:1502 (RTU over TCP) \u2014 the "
         "adapter or the connection may be gone; close and open the link again.",
         "La petición a la identidad 5 no se pudo enviar por 10.0.0.5:1502 (RTU sobre TCP) "
         "\u2014 puede que el adaptador o la conexión ya no estén; cierre y abra el enlace."},
        {Desenlace::Desconectado, true, 10.0, 0, tcp502,
         "The connection to 10.0.0.5:502 was closed while the reply was awaited \u2014 close and "
         "open the link again.",
         "La conexión con 10.0.0.5:502 se cerró mientras se esperaba la respuesta \u2014 cierre y "
         "abra el enlace."},
        {Desenlace::NoEntendidaTcp, false, 10.0, 0, tcp1502,
         "The reply from 10.0.0.5:1502 was not understood as RTU over TCP \u2014 the gateway may "
         "use the other framing (choose it under Framing).",
         "La respuesta de 10.0.0.5:1502 no se entendió como RTU sobre TCP \u2014 puede que la "
         "pasarela use la otra trama (elíjala en Trama)."},
        {Desenlace::ErrorLectura, true, 10.0, 0, tcp502,
         "The connection to 10.0.0.5:502 failed while the reply was awaited \u2014 close and open "
         "the link again.",
         "La conexión con 10.0.0.5:502 falló mientras se esperaba la respuesta \u2014 cierre y "
         "abra el enlace."},
        {Desenlace::SinIp, false, 10.0, 0, tcp502,
         "There is no IP address to send to \u2014 type it and open the link again.",
         "No hay dirección IP a la que enviar \u2014 escríbala y abra el enlace."},
        {Desenlace::Correcto, false, 2.0, 0, com1, "", ""},
    };
    for (int idioma : {1, 2}) {
        useLanguage(idioma);
        for (const auto& c : casos) {
            // The trace names the language and the outcome's integer value, since a row has no
            // name of its own.
            SCOPED_TRACE(testing::Message()
                         << "language " << idioma << ", outcome " << static_cast<int>(c.desenlace));
            // The outcome, mbap and seconds go in together as one braced argument, followed by the
            // exception code, the identity and the place.
            EXPECT_EQ(explicar_fallo({c.desenlace, c.mbap, c.segundos}, c.excepcion, 5, c.lugar),
                      idioma == 2 ? c.ingles : c.espanol);
        }
    }
}

// A device that stays silent on the serial line, and one that answers with
// an exception over Modbus TCP: the popup keeps its title and first line and
// says the rest on the second.
TEST_F(FalloIntercambio, ThePopupAddsTheLineToItsFirst) {
    tiempoSerieCorto();
    const std::string pty = server.openPty();
    // The path is part of the expected message, so an empty one would leave the comparison without
    // meaning.
    ASSERT_FALSE(pty.empty());
    // COM1 in the ports key names the pseudo terminal, so choosing port 1 opens it and the popup
    // shows COM 1 with that path.
    WT_RegWriteString(WT_KEY_HKLM, PORTS_KEY_PATH, "COM1", pty);
    selectPort(1);
    commit(panel_principal, MAIN_LINK);
    ASSERT_TRUE(linkOpen());
    slave.setFault(sim::Fault::Silent);
    commit(panel_principal, MAIN_CONFIG);
    // Exactly one No answer popup is expected; its message is the title line, a newline, then the
    // explanation for identity 1.
    ASSERT_EQ(noAnswerPopups(), 1);
    EXPECT_EQ(popups[0].message,
              "No answer\nNo reply from identity 1 on COM 1 (" + pty +
                  ") at 9600 baud within 2.0 s \u2014 check the identity, the baud rate and the "
                  "wiring, or use Find devices.");
    // Leaves the panel on panel_salidas and commits the link control once more before the TCP link
    // is opened.
    commit(panel_salidas, CONFIG_EXIT);
    commit(panel_principal, MAIN_LINK);

    // Cleared so that the TCP exchange's popup is the one at index 0.
    popups.clear();
    slave.setFault(sim::Fault::Exception);
    openTcpLink(true);
    commit(panel_principal, MAIN_CONFIG);
    ASSERT_EQ(noAnswerPopups(), 1);
    EXPECT_EQ(popups[0].message, "No answer\nIdentity 1 on 127.0.0.1:502 (Modbus TCP) refused "
                                 "the request with exception 4 (server device failure).");
}

} // namespace
} // namespace plova_test
