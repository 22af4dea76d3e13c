#pragma once
// The working state of one rectification by primary directions and its
// binary file (.rdp), with named versions kept beside the file.
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ComunData.h"
#include "DPPCandidato.h"
#include "RtlTypes.h"

namespace RectificacionDPSesion {

using DPPCandidato::TCandidatoArray;
using DPPCandidato::TCandidatoDP;
using DPPCandidato::TDPPCGrupo;

// Every failure of the session's file operations; the text is for the user.
class ESesionRDP : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TRectifDPEvento {
    Int32 Id = 0;
    std::string Nombre;      // bytes as typed or read
    double Fecha = 0;        // the day at 00:00
    Extended Valor = 0;      // own orb in degrees of ARMC; 0 = the global one
    bool Bloqueado = false;  // candidates were generated for it
};

struct TPuntoMedioSesion {
    Int32 PlanetaA = 0;
    Int32 PlanetaB = 0;
    Int32 Id = 0;
};

// Set of 0..7 as bits; only 0..5 reach the file.
using TOpcionesDP = Byte;
constexpr TOpcionesDP OpcionesNuevas = 0x1F;  // {0, 1, 2, 3, 4}

// The 10-byte x87 extended format, little-endian: mantissa then sign and exponent.
std::array<Byte, 10> CodificarExt(Extended v);
Extended DecodificarExt(const Byte* b);

// Whole files above this size are refused: a real session is a few megabytes.
constexpr uint64_t LimiteArchivo = uint64_t{256} << 20;

constexpr const char* TextoCorrupto = "Archivo de sesion RectificacionDP incompleto o corrupto.";
constexpr const char* NombrePorDefecto = "sesion_rectificacion";

class TRectifDPSesion {
public:
    std::string Ruta;
    Byte Etapa = 0;
    std::string Persona;
    TCartaData Natal;
    Byte Clave = 0;
    Extended FactorPersonalizado = 1.0L;
    Int32 SistemaCasas = 0;
    Extended OrbeGlobal = 1.0L;
    TOpcionesDP Opciones = OpcionesNuevas;
    std::vector<TRectifDPEvento> Eventos;
    std::vector<TPuntoMedioSesion> PuntosMedios;
    TCandidatoArray Candidatos;
    std::vector<TDPPCGrupo> Grupos;

    // Appends the whole session in file form.
    void Escribir(std::string& salida) const;
    // Replaces every field but Ruta, and only when all of datos reads well;
    // otherwise ESesionRDP and the session is as it was.
    void Leer(std::string_view datos);

    void Guardar(const std::filesystem::path& ruta);
    void Cargar(const std::filesystem::path& ruta);

    bool TieneRuta() const { return !Ruta.empty(); }
    std::string RutaVersion(std::string_view nombre) const;
    void GuardarVersion(std::string_view nombre);
    // Names after the prefix, the prefix matched ignoring ASCII case.
    std::vector<std::string> ListarVersiones() const;
    void RecuperarVersion(std::string_view nombre);

    // Registers PuntosMedios afresh and renumbers their ids by position.
    void RestaurarPuntosMedios();

    // Persona made safe for a file name, plus ".rdp".
    std::string NombrePropuesto() const;
};

}  // namespace RectificacionDPSesion

using RectificacionDPSesion::TRectifDPSesion;
