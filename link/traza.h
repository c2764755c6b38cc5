// Frame trace for a technician chasing a wiring fault: each frame sent and
// received, in hex, on the logging category "plova.link" (off by default;
// QT_LOGGING_RULES="plova.link.debug=true" turns it on).
#pragma once

#include <QLoggingCategory>
#include <cstdint>
#include <span>

Q_DECLARE_LOGGING_CATEGORY(lcEnlace)

// `sentido` says what the bytes are ("tx", "rx", "rx trozo").
void trazar_trama(const char* sentido, std::span<const uint8_t> bytes);
