/*
 * Writes each frame as space-separated hex bytes after its label, skipping the byte copy whenever
 * debug output on the category is off.
 */
#include "link/traza.h"

#include <QByteArray>

Q_LOGGING_CATEGORY(lcEnlace, "plova.link", QtInfoMsg)

void trazar_trama(const char* sentido, std::span<const uint8_t> bytes) {
    if (!lcEnlace().isDebugEnabled()) return;
    const QByteArray crudo(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size()));
    qCDebug(lcEnlace).noquote() << sentido << crudo.toHex(' ');
}
