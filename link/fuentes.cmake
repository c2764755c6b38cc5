# The link's sources, in one list: the library below and the fuzz targets
# (fuzz/CMakeLists.txt) both take it from here, so a file added to the link
# is added to both.
set(LINK_FUENTES
  puerto.cpp
  modbus.cpp
  funciones.cpp
  trama.cpp
  respuesta.cpp
  ensamblado.cpp
  traza.cpp
  observador.cpp
  descripcion.cpp
  transaccion.cpp
)
