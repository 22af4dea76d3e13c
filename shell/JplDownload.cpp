#include "JplDownload.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "AppVersion.h"
#include "IniFile.h"
#include "JPLBin.h"
#include "JPLEngine.h"
#include "ManifestScan.h"
#include "NumText.h"
#include "TextUtil.h"

namespace JplDownload {
namespace {

namespace fs = std::filesystem;

bool EmpiezaSinCaso(const std::string& s, const char* p) {
    return TextUtil::LowerCase(s.substr(0, std::char_traits<char>::length(p))) == p;
}

// The settings file, or none when it does not exist.
bool Ini(std::unique_ptr<TIniFile>& ini) {
    const fs::path ruta = AppVersion::IniFilePath();
    std::error_code ec;
    if (!fs::exists(ruta, ec)) return false;
    ini = std::make_unique<TIniFile>(ruta);
    return true;
}

}  // namespace

const FileDownload::TVariante& Variante() {
    static const FileDownload::TVariante v{
        "Quorvalind/2.0 (jpl download; local desktop app)", FileDownload::TAceptacion::Efemerides,
        "el archivo binario esperado", "Compruebe la URL y que los .441 esten en el hosting.", 5.0};
    return v;
}

std::string SinCatalogo() {
    return "Esta instalacion no tiene un catalogo de efemerides JPL del que descargar.\r\n\r\n" +
           JPLEngine::ComoInstalar();
}

std::string ManifestUrl() { return AppVersion::ManifestUrl(kSeccion, "/jpl/manifest.json"); }

bool ManifestValido(const std::string& Texto) {
    return TextUtil::Trim(Texto).find("\"files\"") != std::string::npos &&
           TextUtil::LowerCase(Texto).find("\"error\"") == std::string::npos;
}

std::string ResolverUrl(const std::string& Valor, const std::string& Manifest) {
    const std::string v = TextUtil::Trim(Valor);
    if (v.empty() || EmpiezaSinCaso(v, "https://") || EmpiezaSinCaso(v, "http://")) return v;
    if (v[0] == '/') {
        // Scheme and host of the manifest address.
        const size_t esquema = Manifest.find("://");
        const size_t inicio = esquema == std::string::npos ? 0 : esquema + 3;
        const size_t fin = Manifest.find('/', inicio);
        return Manifest.substr(0, fin) + v;
    }
    const size_t barra = Manifest.rfind('/');
    return (barra == std::string::npos ? Manifest : Manifest.substr(0, barra + 1)) + v;
}

std::vector<TJplManifestEntry> ParsearManifest(const std::string& Texto,
                                               const std::string& Manifest) {
    using namespace ManifestScan;
    std::vector<TJplManifestEntry> r;
    size_t pos = 1;
    for (;;) {
        pos = PosDesde("\"name\"", Texto, pos);
        if (pos == 0) break;
        pos += 6;
        if (!SaltarDosPuntos(pos, Texto) || pos > Texto.size()) break;
        if (Texto[pos - 1] != '"') {
            ++pos;
            continue;
        }
        TJplManifestEntry e;
        e.name = LeerCadenaJson(Texto, pos);
        if (e.name.empty()) continue;
        pos = PosDesde("\"url\"", Texto, pos);
        if (pos == 0) break;
        pos += 5;
        if (!SaltarDosPuntos(pos, Texto)) break;
        e.url = ResolverUrl(LeerCadenaJson(Texto, pos), Manifest);
        const size_t trasUrl = pos;
        const size_t b = PosDesde("\"bytes\"", Texto, pos);
        if (b != 0 && b - pos < 256) {
            pos = b + 7;
            if (SaltarDosPuntos(pos, Texto)) e.bytes = LeerEnteroJson(Texto, pos);
        }
        // A checksum belongs to this entry when it comes before the next name.
        const size_t siguiente = PosDesde("\"name\"", Texto, trasUrl);
        const size_t h = PosDesde("\"sha256\"", Texto, trasUrl);
        if (h != 0 && (siguiente == 0 || h < siguiente)) {
            size_t q = h + 8;
            if (SaltarDosPuntos(q, Texto) && q <= Texto.size() && Texto[q - 1] == '"')
                e.sha256 = TextUtil::Trim(LeerCadenaJson(Texto, q));
        }
        // A name that would point at the jpl folder or its parent is no file.
        const std::string local = NombreLocal(e.name);
        const bool nombreSano = !local.empty() && local != "." && local != "..";
        if (static_cast<int>(r.size()) < kMaxEntradas && !e.url.empty() && nombreSano)
            r.push_back(std::move(e));
    }
    return r;
}

int LeerManifest(std::vector<TJplManifestEntry>& Entradas, std::string& Error) {
    Entradas.clear();
    Error.clear();
    const std::string direccion = ManifestUrl();
    if (direccion.empty()) {
        Error = SinCatalogo();
        return 0;
    }
    std::string texto, errorPeticion;
    FileDownload::HttpGetTexto(direccion, Variante(), texto, errorPeticion);
    if (!ManifestValido(texto)) {
        Error = "No se pudo leer el catalogo JPL:\r\n" + TextUtil::CitarExterno(direccion) +
                "\r\n\r\n" +
                (errorPeticion.empty() ? "Manifest JPL invalido o vacio." : errorPeticion);
        return 0;
    }
    Entradas = ParsearManifest(texto, direccion);
    if (Entradas.empty())
        Error =
            "El manifest no contiene archivos JPL validos:\r\n" + TextUtil::CitarExterno(direccion);
    return static_cast<int>(Entradas.size());
}

std::string NombreLocal(const std::string& Nombre) {
    const size_t i = Nombre.find_last_of("/\\:");
    return i == std::string::npos ? Nombre : Nombre.substr(i + 1);
}

fs::path Destino(const TJplManifestEntry& Entrada) {
    return fs::path(JPLEngine::CarpetaJPL()) / NombreLocal(Entrada.name);
}

namespace {

// Years no DE file reaches: a header beyond them is garbage, and their
// whole years still fit an int.
constexpr double kAnioExtremo = 1e6;

// The covered span of a DE file as decimal years; false with the reader's
// text when it does not open as one, or with an empty text when its header
// gives days no ephemeris covers.
bool AniosDeArchivo(const fs::path& archivo, double& desde, double& hasta, std::string& error) {
    try {
        const JPLBin::TDE431Reader lector(archivo);
        const auto anio = [](double jd) { return 2000.0 + (jd - 2451545.0) / 365.25; };
        desde = anio(lector.Header().PrimerDia);
        hasta = anio(lector.Header().UltimoDia);
        const auto plausible = [](double a) { return std::fabs(a) < kAnioExtremo; };
        if (!plausible(desde) || !plausible(hasta) || desde > hasta) {
            error.clear();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::string TextoAnios(double desde, double hasta) {
    return TextoAnio(static_cast<int>(std::floor(desde))) + " - " +
           TextoAnio(static_cast<int>(std::floor(hasta)));
}

}  // namespace

bool NecesitaDescarga(const TJplManifestEntry& Entrada) {
    const fs::path destino = Destino(Entrada);
    std::error_code ec;
    if (!fs::exists(destino, ec)) return true;
    if (Entrada.bytes <= 0) return false;
    return !FileDownload::ArchivoValido(destino, Entrada.bytes, Variante().Aceptacion);
}

namespace {

// What arrived instead of a DE file, in a few plain words: the start of a
// text, or the size of other bytes.
std::string QueLlego(const fs::path& archivo, bool truncado) {
    std::error_code ec;
    const auto tam = static_cast<int64_t>(fs::file_size(archivo, ec));
    const std::string tamano =
        FileDownload::FormatearTamano(ec ? 0 : tam, NumText::ScreenDecimalSeparator());
    if (truncado) return "una efemeride JPL DE incompleta (" + tamano + "): le faltan registros";
    std::string inicio(4096, '\0');
    std::ifstream f(archivo, std::ios::binary);
    f.read(inicio.data(), static_cast<std::streamsize>(inicio.size()));
    inicio.resize(static_cast<size_t>(f.gcount()));
    const bool texto = !inicio.empty() && std::all_of(inicio.begin(), inicio.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 || c == '\n' || c == '\r' || c == '\t';
    });
    if (!texto)
        return "un archivo de " + tamano + " que no tiene la cabecera de una efemeride JPL DE";
    std::string linea = TextUtil::Trim(inicio);
    linea = linea.substr(0, linea.find_first_of("\r\n"));
    if (linea.size() > 60) {
        size_t corte = 60;
        while (corte > 0 && (static_cast<unsigned char>(linea[corte]) & 0xC0) == 0x80) --corte;
        linea = linea.substr(0, corte) + "...";
    }
    return "un texto de " + tamano + " que empieza por \"" + TextUtil::CitarExterno(linea) + "\"";
}

}  // namespace

bool EfemerideAceptable(const fs::path& Archivo, const TJplManifestEntry& Entrada,
                        std::string& Motivo, FileDownload::TProgreso* Progreso) {
    Motivo.clear();
    double desde = 0, hasta = 0;
    std::string error;
    try {
        const JPLBin::TDE431Reader lector(Archivo);
    } catch (const JPLBin::EDE431Error& e) {
        Motivo = "Se esperaba un archivo de efemerides JPL DE y llego " +
                 QueLlego(Archivo, dynamic_cast<const JPLBin::EDE431Truncado*>(&e) != nullptr) +
                 ".";
        return false;
    }
    if (!AniosDeArchivo(Archivo, desde, hasta, error)) {
        Motivo = error.empty()
                     ? "La cabecera del archivo descargado da fechas que ninguna efemeride JPL "
                       "DE cubre."
                     : "El archivo descargado no se pudo leer.";
        return false;
    }
    int a = 0, b = 0;
    if (AniosDeNombre(Entrada.name, a, b) && (desde > a + 1.0 || hasta < b - 1.0)) {
        Motivo = "El archivo descargado no cubre los años que anuncia el catalogo (cubre " +
                 TextoAnios(desde, hasta) + "; el catalogo, " + TextoAnio(a) + " - " +
                 TextoAnio(b) + ").";
        return false;
    }
    double d = 0, h = 0;
    const fs::path instalado = Destino(Entrada);
    if (AniosDeArchivo(instalado, d, h, error) && (desde > d + 1.0 || hasta < h - 1.0)) {
        Motivo = "El archivo descargado cubre menos años que el instalado (" +
                 TextoAnios(desde, hasta) + " frente a " + TextoAnios(d, h) + ").";
        return false;
    }
    // Every record is read once before the file may serve: a damaged one
    // would otherwise surface only when a chart reaches its days.
    try {
        JPLBin::TDE431Reader lector(Archivo);
        const auto seguir = [Progreso](int64_t, int64_t) {
            if (!Progreso) return true;
            Progreso->ProcesarEventos();
            return !Progreso->Cancelado() && !FileDownload::CancelacionPedida();
        };
        switch (lector.ComprobarTodo(seguir)) {
        case JPLBin::TComprobacion::Correcta: return true;
        case JPLBin::TComprobacion::Cancelada: Motivo = "Descarga cancelada."; return false;
        case JPLBin::TComprobacion::Danada:
            Motivo = "El archivo descargado esta dañado: " +
                     JPLEngine::DondeDanado(lector.PrimerDanado()) + ".";
            return false;
        }
    } catch (const JPLBin::EDE431Error&) {
        // Changed since it opened above.
    }
    Motivo = "El archivo descargado no se pudo leer.";
    return false;
}

FileDownload::TComprobacion Comprobacion(const TJplManifestEntry& Entrada,
                                         FileDownload::TProgreso* Progreso) {
    FileDownload::TComprobacion c;
    c.Bytes = Entrada.bytes;
    c.Sha256 = Entrada.sha256;
    c.PermitirHttp = !EmpiezaSinCaso(TextUtil::Trim(ManifestUrl()), "https://");
    c.Contenido = [Entrada, Progreso](const fs::path& archivo, std::string& motivo) {
        return EfemerideAceptable(archivo, Entrada, motivo, Progreso);
    };
    return c;
}

bool AniosDeNombre(const std::string& Nombre, int& Desde, int& Hasta) {
    Desde = Hasta = 0;
    std::string s = NombreLocal(Nombre);
    if (s.size() > 4) s.resize(s.size() - 4);
    if (s.size() != 13 || !EmpiezaSinCaso(s, "lnx")) return false;
    const std::string r = TextUtil::LowerCase(s.substr(3));
    const auto anio = [&](size_t i, int& v) {
        if (r[i] != 'm' && r[i] != 'p') return false;
        v = 0;
        for (size_t k = i + 1; k < i + 5; ++k) {
            if (r[k] < '0' || r[k] > '9') return false;
            v = v * 10 + (r[k] - '0');
        }
        if (r[i] == 'm') v = -v;
        return true;
    };
    int d = 0, h = 0;
    if (!anio(0, d) || !anio(5, h)) return false;
    Desde = d;
    Hasta = h;
    return true;
}

std::string TextoAnio(int Anio) {
    if (Anio < 0) return std::to_string(-static_cast<int64_t>(Anio)) + " a.C.";
    if (Anio == 0) return "año 0";
    return std::to_string(Anio) + " d.C.";
}

std::string LeerUltimaSeleccion() {
    std::unique_ptr<TIniFile> ini;
    return Ini(ini) ? TextUtil::Trim(ini->ReadString(kSeccion, "LastSelection", ""))
                    : std::string();
}

void GuardarUltimaSeleccion(const std::string& Nombres) {
    TIniFile(AppVersion::IniFilePath()).WriteString(kSeccion, "LastSelection", Nombres);
}

TSeleccionJpl::TSeleccionJpl(std::vector<TJplManifestEntry> Entradas, std::vector<bool> Faltan,
                             const std::string& UltimaSeleccion)
    : entradas_(std::move(Entradas)), faltan_(std::move(Faltan)), marcas_(entradas_.size(), false) {
    faltan_.resize(entradas_.size(), false);
    std::vector<std::string> previos;
    for (size_t i = 0; i <= UltimaSeleccion.size();) {
        const size_t j = std::min(UltimaSeleccion.find(',', i), UltimaSeleccion.size());
        const std::string n = TextUtil::LowerCase(TextUtil::Trim(UltimaSeleccion.substr(i, j - i)));
        if (!n.empty()) previos.push_back(n);
        i = j + 1;
    }
    for (size_t i = 0; i < entradas_.size(); ++i) {
        marcas_[i] = UltimaSeleccion.empty()
                         ? static_cast<bool>(faltan_[i])
                         : std::find(previos.begin(), previos.end(),
                                     TextUtil::LowerCase(entradas_[i].name)) != previos.end();
    }
}

std::string TSeleccionJpl::TextoItem(int i) const {
    const TJplManifestEntry& e = entradas_[static_cast<size_t>(i)];
    std::string t = e.name;
    int d = 0, h = 0;
    if (AniosDeNombre(e.name, d, h)) t += "   " + TextoAnio(d) + " - " + TextoAnio(h);
    t += "   (" + FileDownload::FormatearTamano(e.bytes, NumText::ScreenDecimalSeparator()) + ")";
    t += faltan_[static_cast<size_t>(i)] ? "  - falta" : "  - instalado";
    return t;
}

void TSeleccionJpl::MarcarTodos(bool Valor) { std::fill(marcas_.begin(), marcas_.end(), Valor); }

std::string TSeleccionJpl::Resumen() const {
    int n = 0;
    int64_t bytes = 0;
    for (size_t i = 0; i < entradas_.size(); ++i) {
        if (marcas_[i]) {
            ++n;
            // Sizes come from the manifest: the sum stops at the largest value.
            const int64_t b = std::max<int64_t>(entradas_[i].bytes, 0);
            bytes = b > std::numeric_limits<int64_t>::max() - bytes
                        ? std::numeric_limits<int64_t>::max()
                        : bytes + b;
        }
    }
    if (n == 0) return "Nada seleccionado.";
    return std::to_string(n) + " archivo(s) seleccionados, " +
           FileDownload::FormatearTamano(bytes, NumText::ScreenDecimalSeparator()) +
           " a descargar.";
}

std::vector<TJplManifestEntry> TSeleccionJpl::Seleccionados() const {
    std::vector<TJplManifestEntry> r;
    for (size_t i = 0; i < entradas_.size(); ++i)
        if (marcas_[i]) r.push_back(entradas_[i]);
    return r;
}

}  // namespace JplDownload
