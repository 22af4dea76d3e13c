#pragma once
// The events window without Qt: one person's events with the birth, the row
// texts and their order, the edit panel's date-time with its carries, and
// what "Aceptar", "Eliminar" and a double click do to the data file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "SucesosCalc.h"

// The row of the birth in the list.
inline constexpr Int32 kIndiceNacimiento = -2;

struct TDisp {
    Int32 Indice = 0;      // into Eventos, or kIndiceNacimiento
    double FechaHora = 0;  // local, for the order
    std::string Texto;
};

// The edit panel's date and time as fields, so that the carries stay exact.
struct TFechaHoraEdicion {
    Int32 Anio = 1;
    Int32 Mes = 1;
    Int32 Dia = 1;
    Int32 Hora = 0;
    Int32 Min = 0;
    Int32 Seg = 0;
    Int32 MSeg = 0;
    bool operator==(const TFechaHoraEdicion&) const = default;
};

// The caller's callbacks: the chosen event, and the event panel's state with
// the stored place it names (-1 none).
using TOnSucesoElegido = std::function<void(const TPersonaEvent& Evento)>;
using TOnLeerPanelSuceso = std::function<void(TSucesoPanelState& Estado, Int32& LocID)>;

namespace FormEventosModelo {

// Birth row, row texts, order and count.
bool HayFilaNacimiento(const TPersona& Persona);
std::string TextoFila(const TPersonaEvent& Evento);
// Latest first by exchanging each row with every later, later one: rows with
// equal date-times keep the order the exchanges leave, not the original one.
void OrdenarFilas(std::vector<TDisp>& Filas);
std::vector<TDisp> ConstruirFilas(const TPersona& Persona);
std::string TextoCuenta(size_t Filas);
TPersonaEvent EventoNacimiento(const TPersona& Persona);

// The edit's date-time.
double CodificarEdicion(const TFechaHoraEdicion& F);
// False for a date-time outside years 1..9999.
bool DecodificarEdicion(double FechaHora, TFechaHoraEdicion& F);
// Clamps the time fields to their ranges.
void LimitarHora(TFechaHoraEdicion& F);
// Adds milliseconds with the carry into seconds up to the year; false (F
// unchanged) when the result leaves years 1..9999.
bool SumarMs(TFechaHoraEdicion& F, int64_t Ms);
// The minutes (or seconds) field passed its end: Anterior is its value before.
void EnvolverMinutos(TFechaHoraEdicion& F, bool Arriba, int Anterior);
void EnvolverSegundos(TFechaHoraEdicion& F, bool Arriba, int Anterior);
// The hour field changed from Anterior to Nuevo (as shown, possibly -1 or 24).
void PasoHora(TFechaHoraEdicion& F, int Nuevo, int Anterior);

// The place combo's items: text and place id, in the data file's name order.
std::vector<TItemLista> ItemsLugares(const TAgeLocationList& Lugares);
std::string TextoLugarNoEncontrado(Int32 LocID);

// What the edit panel shows for an event.
struct TEdicion {
    std::optional<TFechaHoraEdicion> FechaHora;  // nothing: the controls keep theirs
    Int32 LocID = -1;
    std::string Titulo;
};

enum class TResultado { Ok, DescripcionVacia, ErrorGuardar };

inline constexpr double kToleranciaLugar = 0.0003;

class TEventosModelo {
public:
    std::filesystem::path Ruta;
    Int32 Id = 0;
    TPersona Persona;
    TAgeLocationList Lugares;
    Int32 Editado = -1;
    std::vector<TDisp> Filas;

    // False when the person is not in the file (no events then).
    bool CargarPersona(const std::filesystem::path& ARuta, Int32 AId);
    std::string Titulo() const;
    void LlenarFilas() { Filas = ConstruirFilas(Persona); }
    // The event a row hands to the caller.
    TPersonaEvent EventoDeFila(Int32 Indice) const;

    // Hoy: the date the panel shows for an event without date.
    TEdicion CargarEdicion(const TPersonaEvent& E, double Hoy) const;
    // "Nuevo": the event the edit panel starts from.
    TPersonaEvent PrepararNuevo(const TOnLeerPanelSuceso& OnLeerPanelSuceso);

    void ActualizarSucesoDesdeEdicion(TPersonaEvent& E,
                                      const std::optional<TFechaHoraEdicion>& Edicion,
                                      const TOnLeerPanelSuceso& OnLeerPanelSuceso) const;
    // An own place becomes a stored one (found by coordinates or added);
    // one that cannot be stored keeps its text form.
    void ConvertirLugarPropio(TPersonaEvent& E) const;
    // "Aceptar": saves the edited or new event. On a failed save Eventos is
    // as before, so a later save cannot write what the user was told failed.
    TResultado Aceptar(const std::string& Descripcion, Int32 LocIDElegido,
                       const std::optional<TFechaHoraEdicion>& Edicion,
                       const TOnLeerPanelSuceso& OnLeerPanelSuceso);
    // Removes Eventos[Indice] and saves; on failure Eventos stays as it was.
    bool Eliminar(Int32 Indice);
    bool GuardarSucesos();
};

}  // namespace FormEventosModelo
