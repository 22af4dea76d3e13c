#pragma once
// What the solar-return window holds and does, without widgets: the person,
// the natal record and chart, the place of results, the result and its
// flags, the Sun difference, the targets and the favourable longitudes.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "ComunData.h"
#include "RevSolarGeo.h"
#include "RevSolarLugarFavorable.h"

namespace RevSolarGeoForm {

using RevSolarGeo::TCallbacksRetorno;
using RevSolarGeo::TDatosNatalesRetorno;

constexpr const char* TextoSinFecha = "La persona no tiene fecha de nacimiento valida.";
constexpr const char* TextoCalculePrimero = "Calcule la Revolución Solar primero.";
constexpr const char* TextoSinCuspides = "No hay cúspides calculadas para esta Revolución Solar.";
constexpr const char* TextoMarqueObjetivo =
    "Marque al menos un objetivo y pulse \"Buscar lugar favorable\".";
constexpr const char* TextoSinPlanetasObjetivo =
    "No hay planetas tildados en \"Objetivos a activar\".\r\nMarcá ahí los que querés buscar "
    "(ej. los mejores vectores de \"Buscar progresiones\") antes de abrir Buscar sucesos del año.";
constexpr const char* TextoNoDisponible = "no disponible";

// The reference latitude of "edtLatRef": a number ("," or ".") clamped to
// -89..89, else the natal latitude.
double LatitudReferencia(const std::string& texto, double natal);
// The step of "edtPasoLatGrados": a number above 0 capped at 90, else 1.
double PasoLatitud(const std::string& texto);
// "0.0000" with the user's separator.
std::string TextoLatitud(double v);
// "N" / "S": the reference moved by the step, clamped to -90..90.
double MoverLatitud(double referencia, double paso, bool norte);
// The value of a target within its sign: "%.2d° %.2d' %.2d\" " + sign name.
std::string TextoPosicionSigno(Extended v);
// "Sol" .. "Fortuna", then "Cúspide 1" .. "Cúspide 12".
std::string NombreObjetivo(int objetivo);

class TRevSolarGeoModelo {
public:
    TCallbacksRetorno Callbacks;

    TPersona Persona;
    TDatosNatalesRetorno Datos;
    TCartaData CartaNatal;
    TTablasOrbes Tolerancias;
    double Latitud = 0, Longitud = 0, Zona = 0;  // east positive

    bool Ocupado = false;
    bool ResultadoValido = false;
    bool HayCartaRS = false;
    bool ResultadoMostrado = false;
    bool ResultadoNuevo = false;
    bool ModoPolich = false;
    bool AvisoAnterior1900 = false;

    TCartaData CartaRS;
    InfoCasas CuspidesRS, CirculoARRS;
    double MomentoRS = 0;
    Extended Diferencia = 0;

    RevSolarLugarFavorable::TObjetivosAsc ObjetivosAsc;
    std::vector<Extended> Candidatas;  // empty or 12

    void AsignarPersona(const TPersona& p);
    // A different mode drops a valid result; true when it did.
    bool AsignarModo(bool polich);
    std::string Titulo() const;
    void AsignarCartaNatal(const TCartaData& c);
    // The targets the natal chart offers, 1..24, in list order.
    std::vector<int> ObjetivosDisponibles() const;
    void Reiniciar();
    void ActualizarReubicacion();
    void PrepararDatos();

    // Birth moment for the Sun difference and the re-placing; 0 when none.
    double MomentoNacimiento() const;
    // Recomputes Diferencia; false when nothing could be refreshed.
    bool RefrescarDiferencia();
    std::string TextoArmc() const;

    // The search of "Calcular": the result is stored only when it ends with
    // a return; an error of the search passes through with the earlier
    // result kept. ResultadoNuevo is the caller's (set before the search).
    bool Calcular(int anio, const RevSolarGeo::TProgresoRetorno& progreso);
    // Re-places the result at (lat, lon east, zone) and moment.
    bool Reubicar(double momento, double latitud, double longitud, double zona);

    bool GetCartaRS(TCartaData& c) const;
    bool GetPosicionesRS(InfoCasas& cus, InfoCasas& ar) const;
    bool GetSolesNatalYRS(Extended& solNatal, Extended& solRS) const;

    // "Buscar lugar favorable" over the checked targets: empty or the message.
    std::string BuscarLugarFavorable(const std::vector<int>& marcados);
    // The five rows of the natal ascensional panel for the checked targets.
    std::vector<std::pair<std::string, std::string>> PanelAscensional(
        const std::vector<int>& marcados) const;
};

// The outer ring of the event panel: the open window's result, re-placed at
// this moment and place beforehand (modelo), else the natal chart with the
// return houses of that place and moment.
bool CalcularCartaRSParaRueda(TCartaData& Anillo, const TCartaData& CartaNatal,
                              const TDatosNatalesRetorno& Datos, bool ModoPolich, double Zona,
                              double Longitud, double Latitud, double Momento,
                              TRevSolarGeoModelo* modelo);

}  // namespace RevSolarGeoForm
