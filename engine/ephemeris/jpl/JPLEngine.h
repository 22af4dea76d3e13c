#pragma once
// The JPL back-end: catalogue of the DE files installed in the program's jpl
// folder and the covering file of a day, the range texts, and the bodies of a
// chart computed from a given file. Which back-end serves a moment is decided
// in Efemerides; the switching routines here ask it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComunData.h"
#include "Efemerides.h"
#include "JPLBin.h"
#include "RtlTypes.h"

namespace JPLEngine {

struct TDE431CatalogEntry {
    std::string Archivo;  // full path
    double PrimerDia = 0;
    double UltimoDia = 0;
    std::unique_ptr<JPLBin::TDE431Reader> Lector;  // opened on first use
    Int32 NumeroEfemeride = 0;                     // the DE number in the file's header
    bool NoAbre = false;  // failed to open after the scan: left out from then on
};

// Unit state: the catalogue with its open readers. Computations on several
// threads share it; it is scanned or freed only while none runs.
struct TEstadoJPL {
    std::vector<TDE431CatalogEntry> Catalogo;  // sorted by first covered day
    double DiaMinimo = 0;
    double DiaMaximo = 0;
    Byte JPLActivo = 0;
    void Reset();
};
TEstadoJPL& Estado();

// Catalogue.
std::string CarpetaJPL();
bool Inicializar(std::string& Error);
void EscanearCarpeta(const std::string& Carpeta);
void LiberarCatalogo();
bool Activo();
// The covering file's reader, opened on first use; nullptr when no file
// covers JD. A file that no longer opens is left out from then on and the
// user is told once (Efemerides::Avisar).
JPLBin::TDE431Reader* ElegirArchivo(double JD);
// The first covering file, in the same order, that Sirve accepts: a file
// whose records there are damaged gives way to the next one.
JPLBin::TDE431Reader* ElegirArchivo(double JD,
                                    const std::function<bool(JPLBin::TDE431Reader&)>& Sirve);
// A catalogued file covers JD (whether or not it serves it).
bool Cubre(double JD);
// Another catalogued file covering Desde..Hasta, by its path; empty: none.
std::string OtroArchivoQueCubre(const std::string& Archivo, double Desde, double Hasta);
JPLBin::TDE431Reader* ArchivoParaJD(double JD);
// Years from a file name such as lnxm13000p17000.431; false without two years.
bool AniosDeNombre(const std::string& Nombre, int& Inicio, int& Fin);

// Back-end switching (degrees), one decision of Efemerides each.
Extended ObliquidadVerdadera(double JD);
Extended NutacionLongitud(double JD);
// Equation of time in units of 0.4 minute of time.
Extended EcuacionDeTiempo(Extended& LongitudMediaSol, double JD, Extended Oblicuidad,
                          Extended AscensionRectaSol);
// The same for a moment already decided (its nutation from the same back-end).
Extended EcuacionDeTiempo(Extended& LongitudMediaSol, const Efemerides::TMomento& Momento,
                          Extended Oblicuidad, Extended AscensionRectaSol);
bool TierraBaricentrica(double& X, double& Y, double& Z, double JD);

// Texts.
std::string DescribirRango();
std::string LineaEstado();
// The DE numbers of the catalogued files, "DE405" or "DE405, DE441"; empty
// without files.
std::string EfemeridesEnUso();
// How to get a JPL file when none is installed: which file, in which folder.
std::string ComoInstalar();
// Where a DE file is damaged: "el registro 765 (del 14/12/2026 al
// 15/01/2027) no lleva las fechas que le corresponden".
std::string DondeDanado(const JPLBin::TRegistroDanado& Danado);
// The notice of a damaged file in use; Otro: the file that serves its
// damaged days instead of the analytic series, when there is one.
std::string TextoArchivoDanado(const std::string& Archivo, const JPLBin::TRegistroDanado& Danado,
                               const std::string& Otro = {});
std::string MensajeFueraDeRango();
bool FechaAceptada(TDateTime Fecha);
bool ValidarDiaJuliano(std::string& Error, double JD);

// Bodies of a chart (index 1 Sun .. 10 Pluto, 11 mean lunar node).
void CuerposJPL(InfoPlanetas& Planetas, double JD);
void CalcularNodo(InfoPlanetas& Planetas, double JD);
// The mean node into body 11 with the given nutation in longitude (degrees).
void NodoMedioConNutacion(InfoPlanetas& Planetas, double JD, Extended Nutacion);
void Aberracion(Extended& Longitud, Extended& Latitud, double JD, Extended LongitudSol);
void AplicarAberracion(InfoPlanetas& Planetas, double JD);
void CopiarPlanetas(const InfoPlanetas& Origen, InfoPlanetas& Destino);
void CalcularCuerposJPL(InfoPlanetas& Crudos, InfoPlanetas& Aparentes, Extended& LongitudNodo,
                        double JD);

// Bodies 1..11 of a chart moment from the given file, with right ascension,
// declination and retrograde flags; returns the Sun's longitude before
// aberration. The file must hold JD - LecturaAntes .. JD + LecturaDespues.
Extended CuerposDeCarta(JPLBin::TDE431Reader& Lector, InfoPlanetas& Planetas, double JD,
                        Extended Oblicuidad);
// The bodies of Mascara (bit n = body n, 1..11) as CuerposDeCarta gives them,
// the same values, computed alone (the Sun too when a planet's aberration
// reads it); Completos false leaves out the right ascension, declination and
// retrograde flag. Returns the bits written.
std::uint16_t CuerposDeCartaParciales(JPLBin::TDE431Reader& Lector, InfoPlanetas& Planetas,
                                      double JD, Extended Oblicuidad, std::uint16_t Mascara,
                                      bool Completos = true);

// Bodies 1..11 of a chart moment (body 12 is left to the Part of Fortune):
// from the covering JPL file when the engine is active and the file holds
// every moment the chart reads, else from the analytic series.
void CalcularPlanetas(InfoPlanetas& Planetas, double FechaTT, Extended DiaJulianoTT,
                      Extended Oblicuidad);

}  // namespace JPLEngine
