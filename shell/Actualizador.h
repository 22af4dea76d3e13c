#pragma once
// The install program's work: after the program has ended, the verified
// update archive replaces the program files it lists, and only those. Every
// entry is checked before anything in the program folder moves; a failure
// on the way puts the old files back. User data is never in an archive.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppUpdate_Firma.h"

namespace Actualizador {

// Folders inside the program folder that hold a run's new and old files.
inline constexpr const char* kCarpetaNueva = ".quorvalind-nueva";
inline constexpr const char* kCarpetaAnterior = ".quorvalind-anterior";
inline constexpr const char* kNombreLog = "actualizador.log";
inline constexpr int kEsperaMaxima = 300;  // seconds for the program to end

enum class TTipoEntrada { Archivo, Carpeta, Otro };

// A name the user's data lives under (settings, charts, backups, jpl/, ...).
bool EsDatoDeUsuario(const std::string& Ruta);
// The entry's path as it will be installed ("./" and trailing "/" dropped);
// empty with Motivo set when the entry refuses the whole archive.
std::string RutaSegura(const std::string& Ruta, TTipoEntrada Tipo, bool EnlaceDuro,
                       std::string& Motivo);

// Walks an archive held in memory through the entry checks only (no disk).
bool RevisarEntradas(const void* Datos, size_t Tamano, std::string& Error);

using TLog = std::function<void(const std::string&)>;

// Verifies Paquete against Paquete + ".sig", unpacks it into the staging
// folder and swaps the listed files in. False with Error when nothing changed.
bool Instalar(const std::filesystem::path& Paquete, const std::filesystem::path& Carpeta,
              const AppUpdate::TVerificador& Verificador, const TLog& Log, std::string& Error);

// True once the process has ended, false after Segundos.
bool EsperarFin(pid_t Pid, int Segundos);

// The install program: ARCHIVE PROGRAM_FOLDER PROCESS_ID. 0 when installed.
int Principal(int argc, char** argv, const AppUpdate::TVerificador& Verificador);

}  // namespace Actualizador
