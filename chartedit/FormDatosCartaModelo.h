#pragma once
// The values, state and rules of the chart editor, without widgets: the
// window only moves values between its controls and this record. Dates are
// astronomical years inside (384 AC is -383); the year field shows what the
// user typed with the era beside it.
#include <functional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "RtlTypes.h"

struct TFechaAstronomica {
    Int32 Anio = 0;  // 0: none
    Word Mes = 0;
    Word Dia = 0;
};

class TFormDatosCartaModelo {
public:
    // Checks a date for the ephemeris engine (year 1 AC refused); with Avisar
    // the refusal is shown to the user. The window binds the date controls' check.
    using TValidador = std::function<bool(int Y, int M, int D, bool Avisar)>;

    TFormDatosCartaModelo();

    // ---- Controls ----
    std::string Nombre, Apellidos;
    bool Femenino = false;
    std::vector<std::string> Paises;
    int PaisIndice = -1;
    std::vector<std::string> LugaresNombres;
    int LugarIndice = -1;
    std::string DiaTexto, AnioTexto;
    int MesIndice = -1;  // 0 = "Ene"
    bool AC = false;
    std::string HoraTexto = "12", MinTexto = "0", SegTexto = "0", MsTexto = "0";
    bool AM = true, PM = false;
    Int32 ModoHora = 0;  // 0 HL, 1 TU, 2 LMT

    // ---- Shown state ----
    std::string LblGeoLat, LblGeoLon, LblGeoTZ, LblFechaHL, LblFechaUTC;
    bool FechaHLVisible = true;
    int HoraMinimo = 0, HoraMaximo = 13;

    // ---- State ----
    TPersona PersonaOriginal;
    TPersona Persona;
    TAgeLocationList* Lugares = nullptr;  // the caller's
    Int32 IdCarta = -1;
    bool Modo12h = true;
    bool TZValidada = false;
    Int32 UltimaHora = 12;
    TFechaAstronomica UltimaFecha;
    TValidador ValidarFechaAstronomica;

    // ---- Loading ----
    // The hour form and AM/PM from the general options of the settings file.
    void Cargar();
    void SetPersona(const TPersona& P);
    // When the window is shown: places reloaded, lists rebuilt, the person's
    // date or today's.
    void AlMostrar();

    // ---- Date ----
    bool AnioEnBlanco() const;
    // The shown date as an astronomical year; false when blank or unreadable.
    bool LeerFecha(Int32& Y, Int32& M, Int32& D) const;
    void FijarFecha(Int32 Y, Int32 M, Int32 D);
    void VaciarFecha();
    // Leaving the day or year field.
    void SalirDeFecha();
    // A change of day, month or year.
    void CambioFecha();
    void CambioEra(bool EsAC);
    bool ValidarTZHabilitado() const { return !AC; }

    // ---- Time ----
    void AplicarFormaHora();
    void FijarHora24(Int32 H);
    // The hour 0..23 the controls show; checks AM when neither is checked.
    Int32 Hora24();
    // The hour spin's new text (ignored when unreadable).
    void CambioHora(const std::string& Texto);
    void CarryMinuto(bool Arriba);
    void CarrySegundo(bool Arriba);
    void CambioMinSegMs();
    // Switch between the two hour forms; stores the choice in the settings.
    void CambioForma24(bool Es24);
    void ClickAMPM(bool EsPM);
    // A time field left blank gets its default.
    void CompletarCamposHora();
    void CambioModoHora(Int32 Nuevo);

    // ---- Places ----
    bool ArchivoCargado() const;
    void CambioPais(int Indice);
    void CambioLugar(int Indice);
    bool LugarSeleccionado(TAgeLocation& L) const;
    // After the country dialog: an empty text, or the warning to show.
    std::string AgregarPais(const std::string& NombreDialogo);
    // The record the place editor opens with to create a place.
    TAgeLocation NuevoLugar() const;
    // The birth date as a calendar date at 00:00 for the place editor's
    // query date (the year's number taken after Christ); false when it does not read.
    bool FechaConsulta(double& Fecha) const;
    std::string GuardarLugarNuevo(TAgeLocation& L);
    // False when there is no place to edit.
    bool LugarAEditar(TAgeLocation& L) const;
    std::string GuardarLugarEditado(const TAgeLocation& L);

    // ---- Online zone check ----
    // The warning that stops the check, or empty with the place and date to ask for.
    std::string PrepararValidarTZ(TAgeLocation& L, double& Fecha) const;
    // The zone found becomes the person's; the text of the message box.
    std::string AplicarTZValidada(double Offset, const std::string& Fuente, double Fecha);
    static std::string TextoFalloTZ(const std::string& Mensaje);

    // ---- Information lines and saving ----
    void RefrescarEtiquetas();
    // The zone of a time mode with the selected place; EsLMT when it is the
    // mean time of the longitude.
    double ZonaEfectiva(Int32 Modo, bool& EsLMT, bool& HayLugar) const;
    double ZonaPersonaOriginal() const;
    // False with the warning to show (empty when the check showed its own).
    bool Guardar(std::string& Mensaje);
    TPersona ConstruirPersona();

private:
    bool actualizando_ = false;
    void LlenarPaises(const std::string& Pais);
    void LlenarLugares(const std::string& Lugar);
    void RecargarLugares();
    void ReconstruirListas(const std::string& Pais, const std::string& Lugar);
    void ReconstruirListas(const TPersona& P);
    // A place just saved becomes the person's and is selected.
    void AdoptarLugar(const TAgeLocation& L);
    void FijarFechaDePersona(const TPersona& P);
    void MoverFechaHora(int64_t Segundos, bool ConMinuto, int MinutoLeido, bool ConSegundo,
                        int SegundoLeido);
    void MoverDias(int Dias);
    void GuardarFormaHora();
};

namespace FormDatosCartaModelo {
// "Lat: 34° 36' 00.0\" S" for a latitude; Lon with W/E for a west-positive longitude.
std::string TextoLatitud(double Latitud);
std::string TextoLongitud(double LongitudOeste);
// "martes" .. for an astronomical date (Julian calendar before 1582-10-15).
std::string DiaSemana(Int32 Y, Int32 M, Int32 D);
// Shifts a date and whole seconds of the day by Delta seconds; "AC" dates
// (Y < 1) keep their year and move day and month in a year of the same leap
// kind. False when the result leaves the years 1..9999 after Christ.
bool MoverSegundos(Int32& Y, Int32& M, Int32& D, int64_t& SegundosDia, int64_t Delta);
}  // namespace FormDatosCartaModelo
