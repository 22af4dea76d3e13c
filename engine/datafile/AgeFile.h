#pragma once
// The chart data file: persons with their events, places and countries, one
// record per line of Windows-1252 bytes, fields separated by the byte 0xE2.
// Current extension ".qvx" (with a header line), legacy ".age" (without).
//
// Texts in the records are UTF-8; lines and fields ("Linea", "Campos", the
// event texts) are the file's own Windows-1252 bytes. Every change rewrites
// the whole file atomically, keeping the lines it does not touch byte for byte.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "RtlTypes.h"

struct TPersonaEvent {
    double FechaHora = 0;  // local date-time of the event
    Int32 LocID = -1;      // stored place, -1 none
    std::string Titulo;
    Int32 TipoLugar = 0;     // 1 stored place, 2 own place (DatosLugar), 0 none recorded
    Int32 Version = 0;       // 1 saved by the events window, 0 legacy
    std::string DatosLugar;  // with TipoLugar 2: a panel-state text or an "E1" block
};
using TPersonaEventList = std::vector<TPersonaEvent>;

struct TPersona {
    std::string Nombre;
    std::string Apellidos;
    Int32 Sexo = 0;       // 0 female, 1 male
    std::string Pais;     // from the birth place
    std::string Lugar;    // from the birth place
    double FechaNac = 0;  // date with no time part
    double Hora = 0;      // time of day, 0 <= x < 1
    Int32 LocID = 0;      // birth place, -1 none
    Int32 TZHoras = 0;
    Int32 TZMinutos = 0;  // never negative
    Int32 AnioAC = 0;     // astronomical year before year 1, 0 = that of FechaNac
    Int32 ModoHora = 0;   // 0 "HL", 1 "TU", 2 "LMT"
    TPersonaEventList Eventos;
};

struct TAgeLocation {
    Int32 LocID = 0;
    std::string Lugar;
    std::string Pais;
    double Latitud = 0;   // north positive
    double Longitud = 0;  // WEST positive
    double Zona = 0;      // hours, east positive
};

// Owns separate copies of its places, in the order they were added.
class TAgeLocationList {
public:
    void Clear() { items_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // A record of zeros and empty texts when Index is out of range.
    void GetItem(int32_t Index, TAgeLocation& Loc) const;
    void Add(const TAgeLocation& Loc) { items_.push_back(Loc); }

private:
    friend bool AgeFileBuscarLugar(const TAgeLocationList&, Int32, TAgeLocation&);
    std::vector<TAgeLocation> items_;
};

// A list entry with its attached object (the chart id in the chart list).
struct TItemLista {
    std::string Texto;
    int64_t Objeto = 0;
};

// The data file could not be read; the text is the Spanish message.
class EArchivoDatos : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace AgeFile {

using TLineas = std::vector<std::string>;

// The lines of a data file as read: the file's bytes in one piece and a view
// of each line into them, so a reading costs no allocation per line. An edit
// owns only the lines it rebuilt; the others stay views. Moving keeps the
// views valid; there is no copy.
class TLineasArchivo {
public:
    TLineasArchivo() = default;
    TLineasArchivo(TLineasArchivo&&) noexcept = default;
    TLineasArchivo& operator=(TLineasArchivo&&) noexcept = default;
    TLineasArchivo(const TLineasArchivo&) = delete;
    TLineasArchivo& operator=(const TLineasArchivo&) = delete;

    // Takes the file's bytes and cuts them into lines (CR, LF or CR LF end a
    // line; a last line without an end is a line). For every line cut, the
    // callback, when given, sees its number and text.
    void Dividir(AtomicFile::TBytes Bytes,
                 const std::function<void(size_t, std::string_view)>& PorLinea = {});
    void Clear();

    size_t size() const { return lineas_.size(); }
    bool empty() const { return lineas_.empty(); }
    std::string_view operator[](size_t i) const { return lineas_[i]; }
    auto begin() const { return lineas_.begin(); }
    auto end() const { return lineas_.end(); }

    void Reemplazar(size_t i, std::string Linea);
    void Insertar(size_t Pos, std::string Linea);
    void Borrar(size_t i);

private:
    std::string_view Guardar(std::string Linea);

    AtomicFile::TBytes bytes_;
    std::vector<std::string_view, PaginasGrandes::TAsignador<std::string_view>> lineas_;
    std::deque<std::string> propias_;  // rebuilt lines; a deque keeps their place
};

// Person id -> number of the first line with that id, sorted by id.
class TIndiceIds {
public:
    void clear() { pares_.clear(); }
    size_t size() const { return pares_.size(); }
    // -1 when no line has the id.
    int64_t Buscar(Int32 Id) const;
    // Throws std::out_of_range when no line has the id.
    Int32 at(Int32 Id) const;
    // Lines may come in any order of ids; Ordenar keeps the first line of each.
    void Agregar(Int32 Id, Int32 Linea) { pares_.emplace_back(Id, Linea); }
    void Ordenar();

private:
    std::vector<std::pair<Int32, Int32>> pares_;
};

constexpr char SepCampo = '\xE2';
constexpr char SepEvento = '\xDF';
constexpr char SepCampoEvento = '\xEA';
constexpr char SepLegadoParte = '\x01';
constexpr char SepLegadoEvento = '\x02';

// Format
bool EsArchivoQVX(const std::filesystem::path& Path);
std::string TextoCabecera();
bool EsLineaCabecera(std::string_view Linea);
void AsegurarCabecera(TLineas& Lines);
// Largest data file read, far above any real one.
constexpr uint64_t kMaxBytesArchivo = uint64_t{512} << 20;
// Throws EArchivoDatos when the file cannot be read, is not a regular file or
// is larger than kMaxBytesArchivo. Removes what killed saves left beside it.
void CargarLineas(const std::filesystem::path& Path, TLineas& Lines);
// The same read in one piece, without a string per line. PorLinea as in
// TLineasArchivo::Dividir.
void LeerArchivo(const std::filesystem::path& Path, TLineasArchivo& Lines,
                 const std::function<void(size_t, std::string_view)>& PorLinea = {});
// False when the file could not be written, with the reason in Error; the
// old file is then untouched.
bool GuardarLineas(TLineas& Lines, const std::filesystem::path& Path,
                   std::string* Error = nullptr);
void SepararCampos(std::string_view Linea, std::vector<std::string>& Fields);
void SepararPor(std::string_view Texto, char Separador, std::vector<std::string>& Parts);
std::string UnirCampos(const std::vector<std::string>& Fields);
std::string RealATexto(double Value);
double LeerReal(std::string_view Texto);

// Persons and their events
bool LeerPersona(const std::filesystem::path& Path, Int32 Id, const TAgeLocationList* Lugares,
                 TPersona& Persona);
void ParsearPersona(const std::vector<std::string>& Fields, TPersona& Persona);
void CompletarLugarPersona(TPersona& Persona, const TAgeLocationList* Lugares);
// A place's zone as a person's fields: signed whole hours and never-negative
// minutes, rounded and carried (5.9999 h is 6 h 0 min). False, fields left
// as they were, for a zone whose hours do not fit.
bool ZonaEnHorasYMinutos(double Zona, Int32& Horas, Int32& Minutos);
bool AgregarPersona(const std::filesystem::path& Path, const TPersona& Persona);
bool ActualizarPersona(const std::filesystem::path& Path, Int32 Id, const TPersona& Persona);
bool EliminarPersona(const std::filesystem::path& Path, Int32 Id);
bool PersonaTieneFechaHora(const TPersona& Persona);
double CombinarFechaHora(double Hora, double Fecha);
double FechaHoraPersona(const TPersona& Persona);
std::string SucesosATexto(const TPersonaEventList& Eventos);
void ParsearSucesos(std::string_view Texto, TPersonaEventList& Eventos);
void AgregarEventoPersona(TPersonaEventList& Eventos, const TPersonaEvent& Evento);

// Places and countries
void CargarLugares(const std::filesystem::path& Path, TAgeLocationList& Lista);
bool BuscarLugarPorId(const TAgeLocationList* Lista, Int32 LocID, TAgeLocation& Loc);
void CorregirSignoLongitud(TAgeLocation& Loc);
void ListarPaises(const std::filesystem::path& Path, std::vector<std::string>& Nombres);
Int32 BuscarIdPais(const std::filesystem::path& Path, std::string_view Nombre);
bool AgregarPais(const std::filesystem::path& Path, std::string_view Nombre);
bool RenombrarPais(const std::filesystem::path& Path, Int32 Id, std::string_view Nombre);
bool BorrarPais(const std::filesystem::path& Path, Int32 Id);
std::string LineaLugar(Int32 LocID, std::string_view Nombre, Int32 IdPais, double Zona,
                       double Latitud, double Longitud);
bool AgregarLugar(const std::filesystem::path& Path, TAgeLocation& Loc);
bool ActualizarLugar(const std::filesystem::path& Path, const TAgeLocation& Loc);
bool TextoUsaLugar(std::string_view Texto, Int32 LocID);
void ListarCartasQueUsanLugar(const std::filesystem::path& Path, Int32 LocID,
                              std::vector<std::string>* Nombres);
bool BorrarLugar(const std::filesystem::path& Path, Int32 LocID);
std::string NombreCarta(const TPersona& Persona, Int32 Id);

// Cache and chart listing
const TLineasArchivo& CargarArchivoCache(const std::filesystem::path& Path);
void InvalidarCache();
// Sello: modification time in nanoseconds as the file system lists it.
bool DatosArchivo(const std::filesystem::path& Path, int64_t& Sello, int64_t& Tamano);
void ConstruirIndiceIds(const TLineas& Lines, TIndiceIds& Index);
void ConstruirIndiceIds(const TLineasArchivo& Lines, TIndiceIds& Index);
// The current data file, set by the chart listing.
std::filesystem::path& ArchivoDatosActual();
// Fills Lista with the charts (text and id), sorted; on a read failure shows
// "No se pudo leer el archivo:" through the message handler, leaves the list
// empty and returns False.
bool LlenarListaPersonas(const std::filesystem::path& Path, std::vector<TItemLista>& Lista,
                         std::string_view Filtro);
void OrdenarLista(std::vector<TItemLista>& Lista);
void OrdenarListaSiVarios(std::vector<TItemLista>& Lista);
void OrdenarLista(std::vector<std::string>& Lista);
// User's locale, without regard to case (<0, 0, >0).
int CompararTextoLocal(std::string_view A, std::string_view B);

using TManejadorMensaje = std::function<void(const std::string& Texto)>;
void EstablecerManejadorMensaje(TManejadorMensaje Manejador);
// Tests: forgets the cache, the current file, the handler and the read count.
void ReiniciarEstado();
// Tests: how many times the cache has read a file.
uint64_t LecturasDeArchivo();

}  // namespace AgeFile
