#pragma once
// The assistant's knowledge file (AsistenteOstrel.dat, Windows-1252 text
// beside the program) and the method's name tables. Text fields are UTF-8
// in memory; the file is converted at this boundary only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RtlTypes.h"

namespace AsistenteOstrelData {

class EAsistenteOstrel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TAsistentePlaneta {
    std::string Nombre;
    Int32 Orden = 0;
    std::string Rige, Metal, Color, Glandula;
    std::string Desc;  // lines joined by CR LF
    std::string Emo;
    bool operator==(const TAsistentePlaneta&) const = default;
};

struct TAsistentePlanetaSigno {
    std::string Planeta;
    std::string Signo;
    Int32 Orden = 0;
    std::string Dignidad;
    std::string Desc;
    bool operator==(const TAsistentePlanetaSigno&) const = default;
};

struct TAsistenteCategoria {
    std::string Tabla;
    std::string Nombre;
    Int32 Orden = 0;
    std::string Desc;
    bool operator==(const TAsistenteCategoria&) const = default;
};

extern const std::array<const char*, 12> NombresSignos;    // index = sign 0..11
extern const std::array<const char*, 12> NombresPlanetas;  // index = body - 1
extern const std::array<const char*, 6> TablasGenericas;

constexpr const char* NombreArchivo = "AsistenteOstrel.dat";
constexpr const char* Cabecera =
    "### Asistente Astrologico - Sistema Ostrel (guardado desde el editor)";
// A real file holds a few hundred records; anything far larger is not ours.
constexpr uint64_t LimiteArchivo = uint64_t{16} << 20;

// The whole file as read: the three tables, plus the lines the tables do not
// hold (comments, records of unknown tables, stray keys), raw bytes in file
// order, so that a save keeps them.
struct TContenido {
    std::vector<TAsistentePlaneta> Planetas;
    std::vector<TAsistentePlanetaSigno> PlanetaSignos;
    std::vector<TAsistenteCategoria> Categorias;
    std::vector<std::string> Conservadas;
};

// Pure conversions between file bytes and content.
TContenido Leer(std::string_view bytes);
// Throws EAsistenteOstrel when a text has characters Windows-1252 lacks.
std::string Escribir(const TContenido& c);

std::string RutaArchivo();
void AsegurarCargado();
// Missing file: empty tables. Unreadable file: EAsistenteOstrel, empty tables,
// and every later save refused so the unread file is never replaced.
void Cargar();
// Throws EAsistenteOstrel on a refused or failed write; memory is kept.
void Guardar();
// Throws the message a save of these records would fail with (a failed read,
// a text the file cannot hold), so an editor can refuse before changing memory.
void ComprobarEdicion(const TContenido& registros);

Int32 NumPlanetas();
TAsistentePlaneta GetPlaneta(Int32 indice);
bool BuscarPlaneta(std::string_view nombre, TAsistentePlaneta& reg);
void SetPlaneta(Int32 indice, const TAsistentePlaneta& reg);
void AgregarPlaneta(const TAsistentePlaneta& reg);

Int32 NumPlanetaSigno();
TAsistentePlanetaSigno GetPlanetaSigno(Int32 indice);
bool BuscarPlanetaSigno(std::string_view planeta, std::string_view signo,
                        TAsistentePlanetaSigno& reg);
void SetPlanetaSigno(Int32 indice, const TAsistentePlanetaSigno& reg);
void AgregarPlanetaSigno(const TAsistentePlanetaSigno& reg);

Int32 NumCategoria(std::string_view tabla);
TAsistenteCategoria GetCategoria(std::string_view tabla, Int32 n);
bool BuscarCategoria(std::string_view tabla, std::string_view nombre, TAsistenteCategoria& reg);
void SetCategoria(std::string_view tabla, Int32 n, const TAsistenteCategoria& reg);
Int32 AgregarCategoria(const TAsistenteCategoria& reg);
Int32 IndiceCategoria(std::string_view tabla, Int32 n);

// Tests: back to "not loaded".
void Reset();

}  // namespace AsistenteOstrelData
