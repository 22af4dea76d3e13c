#pragma once
// Arithmetic of the rectification by primary directions: direction keys, days
// lived, the directed ARMC, and the registry of midpoints a session names.
#include <vector>

#include "ComunData.h"
#include "RtlTypes.h"

namespace RectificacionDP {

constexpr Extended TasaNaibod = 0.9856473401949227L;  // degrees per year
constexpr Extended DiasAnioTropico = 365.242197L;

enum : Byte { ClaveNaibod = 0, ClaveTolomeo = 1, ClaveArcoSolar = 2, ClavePersonalizada = 3 };

// Degrees of arc per year. Keys outside 0..3 are Naibod; the custom factor is
// taken as it is (0 does not move, a negative one turns direct into converse).
Extended TasaClave(Byte clave, Extended factor);

// Whole days from the natal UT instant to fecha, never negative.
Int32 DiasVividos(const TCartaData& natal, double fecha);

struct TARMCDirigido {
    Int32 Dias = 0;
    Extended Arco = 0;
    Extended ARMCDirecta = 0;
    Extended ARMCConversa = 0;
};
TARMCDirigido CalcularARMCDirigido(const TCartaData& natal, Byte clave, double fecha,
                                   Extended factor);

// Minutes of civil time for degrees of ARMC.
Extended GradosAMinutosDeTiempo(Extended grados);

// A date-time moved by a number of minutes. Worked on the continuous day count,
// so that it also holds before 1899-12-30, where the stored fraction is the
// time of day; adding nothing leaves the value as it is.
double SumarMinutos(double fecha, Extended minutos);

struct TPuntoMedioDP {
    Int32 PlanetaA = 0;
    Int32 PlanetaB = 0;
    bool Activo = false;
};

constexpr Int32 PrimerIdPuntoMedio = 1000;  // clear of the point numbers 1..12

// The one process-wide registry (UI thread only); entry i has id 1000 + i.
struct TRegistroPuntosMedios {
    std::vector<TPuntoMedioDP> Puntos;
    void Reiniciar() { Puntos.clear(); }
};
TRegistroPuntosMedios& Registro();

// Appends (a, b, active) and returns its id.
Int32 RegistrarPuntoMedio(Int32 a, Int32 b);
// Empties the registry (window opening, session load, program end).
void LimpiarPuntosMedios();

}  // namespace RectificacionDP
