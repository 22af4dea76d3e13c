#pragma once
// The agenda's RTF document and the small texts it shares with the grid, the
// host's header block and the solar-return windows: local date-times by the
// user's language, durations, positions, glyphs and RTF escaping.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "AgendaBarrido.h"

namespace AgendaRtf {

// The user's language as the platform reports it (set by the Qt layer; tests
// set it too). Spanish users read "dd/mmm/yyyy", the others "yyyy-mmm-dd"
// with the locale's own short month names.
struct TIdiomaUsuario {
    bool Espanol = true;
    std::array<std::string, 12> MesesCortos{"ene", "feb", "mar", "abr", "may", "jun",
                                            "jul", "ago", "sep", "oct", "nov", "dic"};
};
TIdiomaUsuario& Idioma();

std::string EscaparRtf(const std::string& Texto);
std::string UnicodeRtf(Integer Codigo);
std::string GlifoPlanetaRtf(Integer Cuerpo);
std::string PuntoRtf(Integer Indice, bool EsCasa);
std::string GlifoSignoRtf(Extended Longitud);
void GradosEnSigno(Extended Longitud, Integer& Grados, Integer& Minutos, Integer& Segundos);
std::string PosicionRtf(Extended Longitud);
std::string OrbeRtf(Extended Orbe);
// "-" for a moment or local moment outside 1900-01-01 .. 9999-12-31.
std::string FormatoFechaHoraLocal(double ZonaHoras, double Momento);
// The local-time pattern of the user's language applied to a local moment.
std::string FormatoFechaHoraIdioma(double Local);
std::string FormatoDuracion(double Dias);
// Days, hours, minutes, seconds and milliseconds of a span (below 0 counts
// as 0), rounded to the millisecond in 64 bits.
void PartesDuracion(double Dias, std::int64_t& D, std::int64_t& H, std::int64_t& M,
                    std::int64_t& S, std::int64_t& Ms);
std::string LineaGlifosRtf(const AgendaBarrido::TEventoAgenda& Evento);
void ConstruirRtf(const AgendaBarrido::TArrEventos& Eventos, const std::string& Titulo,
                  const std::string& Encabezado, std::string& Documento, bool ArcoSolar,
                  bool Secundaria, bool Direcciones, double ZonaHoras, double SegundosBusqueda,
                  double Desde, double Hasta, Extended Orbe);

// The document (UTF-8 inside) as one Windows-1252 line and a line break,
// replacing the file atomically: a failed write keeps the old file.
bool EscribirRtf(const std::filesystem::path& Archivo, const std::string& Documento,
                 std::string* Error = nullptr);

}  // namespace AgendaRtf
