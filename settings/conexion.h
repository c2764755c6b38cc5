// The connection the operator used last, kept beside the port and baud rate
// (SOFTWARE\<program>\Remember): the TCP endpoint with its framing choice,
// the last five endpoints opened, and the device identity.
//
//   "IP"          REG_SZ     address typed in the IP field
//   "TCPPort"     REG_DWORD  1-65535
//   "Framing"     REG_DWORD  0 Auto, 1 Modbus TCP, 2 RTU over TCP
//   "Identity"    REG_DWORD  0-255, the main panel's identity
//   "Recent1".."Recent5"  REG_SZ "address:port:framing", the newest first
//
// A value that is missing or does not hold what it should reads as absent,
// and the caller keeps its default; an unreadable recent endpoint is left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* VALOR_IP = "IP";
inline constexpr const char* VALOR_PUERTO_TCP = "TCPPort";
inline constexpr const char* VALOR_TRAMA = "Framing";
inline constexpr const char* VALOR_IDENTIDAD = "Identity";
inline constexpr const char* VALOR_RECIENTE = "Recent"; // followed by 1 to 5
inline constexpr int MAX_RECIENTES = 5;
inline constexpr int MAX_LONGITUD_IP = 15; // what the IP field holds

struct ExtremoTcp {
    std::string ip;
    int puerto_tcp = 502;
    int trama = 0; // 0 Auto, 1 Modbus TCP, 2 RTU over TCP
    bool operator==(const ExtremoTcp&) const = default;
};

// 1 to MAX_LONGITUD_IP printable ASCII characters, no spaces: what the IP
// field could have held when it was stored.
bool ip_guardable(const std::string& ip);
bool puerto_tcp_valido(int puerto);
bool trama_valida(int trama);

// "10.0.0.5:502:1", and back; nothing when the text is not one.
std::string texto_extremo(const ExtremoTcp& extremo);
std::optional<ExtremoTcp> extremo_de_texto(const std::string& texto);

// Each part of the stored endpoint that reads well; the others stay absent.
struct ExtremoLeido {
    std::optional<std::string> ip;
    std::optional<int> puerto_tcp;
    std::optional<int> trama;
};
ExtremoLeido leer_extremo();
// The stored identity when it is 0-255.
std::optional<int> leer_identidad();
// Recent endpoints in order, the unreadable ones and repeats left out.
std::vector<ExtremoTcp> leer_recientes();

// Each returns 0, or the store's negative code (the old values stay).
[[nodiscard]] int escribir_extremo(const ExtremoTcp& extremo);
[[nodiscard]] int escribir_identidad(int identidad);
// Stores Recent1.. for the list (at most MAX_RECIENTES); slots past its end
// are stored empty, which reads as absent.
[[nodiscard]] int escribir_recientes(const std::vector<ExtremoTcp>& recientes);

// `usado` put first, an older entry of the same address and port dropped,
// the list cut to MAX_RECIENTES.
std::vector<ExtremoTcp> con_reciente(std::vector<ExtremoTcp> recientes, const ExtremoTcp& usado);
