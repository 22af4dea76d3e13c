#pragma once
// Country and place look-ups of the event panel and the events window. Each
// call reads the data file afresh; a missing file gives empty lists and
// failed look-ups.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "AgeFile.h"

namespace SucesosLugares {

// Place first, country second: callers name the members, so the two cannot
// be swapped at a call site.
struct TLugarPais {
    std::string Lugar;
    std::string Pais;
};

void ListarPaises(const std::filesystem::path& Ruta, std::vector<std::string>& Lista);
// The countries named by the places: trimmed, without blanks or repeats
// (case ignored), in the user's order.
std::vector<std::string> PaisesDeLugares(const TAgeLocationList& Lugares);
void ListarLugaresDePais(const std::filesystem::path& Ruta, std::string_view Pais,
                         std::vector<std::string>& Lista);
// Lat and Lon as the data file keeps them (longitude west positive); both
// bounds inclusive; the first place in file order wins. Loc is only written
// on success.
bool BuscarLugarPorCoordenadas(const std::filesystem::path& Ruta, TAgeLocation& Loc, double Lat,
                               double Lon, double Tolerancia);
// Trimmed stored names against the arguments as given, A-Z case ignored.
bool BuscarLugar(const std::filesystem::path& Ruta, std::string_view Pais, std::string_view Lugar,
                 TAgeLocation& Loc);
// "place, region, country": the first piece and the last.
TLugarPais SepararLugarPais(std::string_view Texto);

}  // namespace SucesosLugares
