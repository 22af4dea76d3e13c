#include "SucesosLugares.h"

#include <algorithm>
#include <cmath>

#include "TextUtil.h"

namespace fs = std::filesystem;

namespace SucesosLugares {

namespace {

bool ArchivoUsable(const fs::path& Ruta) {
    std::error_code ec;
    return !TextUtil::Trim(Ruta.string()).empty() && fs::exists(Ruta, ec);
}

bool Contiene(const std::vector<std::string>& Lista, const std::string& Texto) {
    return std::any_of(Lista.begin(), Lista.end(),
                       [&](const std::string& s) { return TextUtil::SameTextLatin(s, Texto); });
}

}  // namespace

std::vector<std::string> PaisesDeLugares(const TAgeLocationList& Lugares) {
    std::vector<std::string> r;
    TAgeLocation loc;
    for (int32_t i = 0; i < Lugares.Count(); ++i) {
        Lugares.GetItem(i, loc);
        std::string pais = TextUtil::Trim(loc.Pais);
        if (!pais.empty() && !Contiene(r, pais)) r.push_back(std::move(pais));
    }
    AgeFile::OrdenarLista(r);
    return r;
}

void ListarPaises(const fs::path& Ruta, std::vector<std::string>& Lista) {
    Lista.clear();
    if (!ArchivoUsable(Ruta)) return;
    AgeFile::ListarPaises(Ruta, Lista);
    if (!Lista.empty()) return;
    TAgeLocationList lugares;
    AgeFile::CargarLugares(Ruta, lugares);
    Lista = PaisesDeLugares(lugares);
}

void ListarLugaresDePais(const fs::path& Ruta, std::string_view Pais,
                         std::vector<std::string>& Lista) {
    Lista.clear();
    TAgeLocationList lugares;
    AgeFile::CargarLugares(Ruta, lugares);
    TAgeLocation loc;
    for (int32_t i = 0; i < lugares.Count(); ++i) {
        lugares.GetItem(i, loc);
        if (!TextUtil::SameText(TextUtil::Trim(loc.Pais), Pais)) continue;
        std::string nombre = TextUtil::Trim(loc.Lugar);
        if (!nombre.empty() && !Contiene(Lista, nombre)) Lista.push_back(std::move(nombre));
    }
    AgeFile::OrdenarLista(Lista);
}

bool BuscarLugarPorCoordenadas(const fs::path& Ruta, TAgeLocation& Loc, double Lat, double Lon,
                               double Tolerancia) {
    if (!ArchivoUsable(Ruta)) return false;
    TAgeLocationList lugares;
    AgeFile::CargarLugares(Ruta, lugares);
    TAgeLocation l;
    for (int32_t i = 0; i < lugares.Count(); ++i) {
        lugares.GetItem(i, l);
        if (std::fabs(Lat - l.Latitud) <= Tolerancia && std::fabs(Lon - l.Longitud) <= Tolerancia) {
            Loc = l;
            return true;
        }
    }
    return false;
}

bool BuscarLugar(const fs::path& Ruta, std::string_view Pais, std::string_view Lugar,
                 TAgeLocation& Loc) {
    TAgeLocationList lugares;
    AgeFile::CargarLugares(Ruta, lugares);
    TAgeLocation l;
    for (int32_t i = 0; i < lugares.Count(); ++i) {
        lugares.GetItem(i, l);
        if (TextUtil::SameText(TextUtil::Trim(l.Pais), Pais) &&
            TextUtil::SameText(TextUtil::Trim(l.Lugar), Lugar)) {
            Loc = l;
            return true;
        }
    }
    return false;
}

TLugarPais SepararLugarPais(std::string_view Texto) {
    TLugarPais r;
    std::vector<std::string> piezas;
    for (const std::string& p : TextUtil::Split(Texto, ','))
        if (std::string t = TextUtil::Trim(p); !t.empty()) piezas.push_back(std::move(t));
    if (piezas.empty()) return r;
    r.Lugar = piezas.front();
    if (piezas.size() >= 2) r.Pais = piezas.back();
    return r;
}

}  // namespace SucesosLugares
