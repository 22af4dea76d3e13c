#pragma once
// Installing JPL DE files in the jpl folder from the maker's manifest: the
// manifest, the covered years of a name, the install state, the selection
// model and the command of the main window.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileDownload.h"

class QWidget;

namespace JplDownload {

inline constexpr int kMaxEntradas = 32;
inline constexpr const char* kSeccion = "JplDownload";
// No manifest address: nothing to download from, and the way to a DE file
// that needs none.
std::string SinCatalogo();

struct TJplManifestEntry {
    std::string name;
    std::string url;
    int64_t bytes = 0;
    std::string sha256;  // optional key "sha256" of the entry; empty when absent
};

// The agent, the acceptance rule and the refusal texts of this feature.
const FileDownload::TVariante& Variante();

// [JplDownload] ManifestUrl, else the build's manifest base + "/jpl/manifest.json";
// empty when neither is set.
std::string ManifestUrl();
bool ManifestValido(const std::string& Texto);
std::string ResolverUrl(const std::string& Valor, const std::string& Manifest);
std::vector<TJplManifestEntry> ParsearManifest(const std::string& Texto,
                                               const std::string& Manifest);
// Fetches and reads the manifest; the number of entries (0 with Error set).
int LeerManifest(std::vector<TJplManifestEntry>& Entradas, std::string& Error);

// The last path component of an entry name: its file name in the jpl folder.
std::string NombreLocal(const std::string& Nombre);
std::filesystem::path Destino(const TJplManifestEntry& Entrada);
bool NecesitaDescarga(const TJplManifestEntry& Entrada);

// A downloaded file against its entry before it replaces an installed one:
// it opens as a DE file, covers the years its name carries (a year's slack at
// either end) and no fewer years than the file installed under its name, and
// every data record reads sound. False with the reason otherwise. Progreso,
// when given, is served during the reading and may cancel it.
bool EfemerideAceptable(const std::filesystem::path& Archivo, const TJplManifestEntry& Entrada,
                        std::string& Motivo, FileDownload::TProgreso* Progreso = nullptr);
// What the download of an entry checks: size, checksum, address, content.
FileDownload::TComprobacion Comprobacion(const TJplManifestEntry& Entrada,
                                         FileDownload::TProgreso* Progreso = nullptr);

bool AniosDeNombre(const std::string& Nombre, int& Desde, int& Hasta);
std::string TextoAnio(int Anio);

std::string LeerUltimaSeleccion();
void GuardarUltimaSeleccion(const std::string& Nombres);

// The selection window's values and rules.
class TSeleccionJpl {
public:
    TSeleccionJpl(std::vector<TJplManifestEntry> Entradas, std::vector<bool> Faltan,
                  const std::string& UltimaSeleccion);
    int Cuenta() const { return static_cast<int>(entradas_.size()); }
    std::string TextoItem(int i) const;
    bool Marcado(int i) const { return marcas_[static_cast<size_t>(i)]; }
    void Marcar(int i, bool Valor) { marcas_[static_cast<size_t>(i)] = Valor; }
    void MarcarTodos(bool Valor);
    std::string Resumen() const;
    std::vector<TJplManifestEntry> Seleccionados() const;

private:
    std::vector<TJplManifestEntry> entradas_;
    std::vector<bool> faltan_;
    std::vector<bool> marcas_;
};

// The menu command: true when the engine holds JPL files afterwards.
bool DownloadJplEphemerides(QWidget* Owner);

}  // namespace JplDownload
