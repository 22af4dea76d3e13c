#pragma once
// The method's lessons for the AI prompt: an optional text file beside the
// program, never written.
#include <cstdint>
#include <string>
#include <string_view>

namespace AsistenteIAContenido {

constexpr const char* NombreLecciones = "AsistenteIA-Lecciones.txt";
constexpr const char* TextoSinLecciones =
    "[Lecciones del Sistema Ostrel no configuradas -- colocar el archivo "
    "\"AsistenteIA-Lecciones.txt\" "
    "en la carpeta del programa.]";
constexpr uint64_t LimiteLecciones = uint64_t{16} << 20;

std::string RutaLecciones();
// Bytes of the file as prompt text: UTF-8 kept when valid, else read as
// Windows-1252; every line ended by CR LF; the placeholder when blank.
std::string TextoDeLecciones(std::string_view bytes);
// The placeholder too when the file is missing, unreadable or too large.
std::string CargarLecciones();

}  // namespace AsistenteIAContenido
