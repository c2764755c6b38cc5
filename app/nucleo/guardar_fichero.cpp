/*
 * Writes a file the operator chose through WriteTextFileAtomically; on failure it shows a popup
 * with the path and the reason.
 */
#include "app/nucleo/guardar_fichero.h"

#include "i18n/idioma.h"
#include "i18n/textos.h"
#include "platform/text_files.h"
#include "platform/ui.h"

bool guardar_fichero_elegido(const std::string& ruta, const std::string& contenido) {
    std::string razon;
    if (WriteTextFileAtomically(ruta, contenido, razon) == 0) return true;
    MessagePopup(texto_etiqueta(TXT_NO_SE_ESCRIBE), ruta + "\n" + razon);
    return false;
}
