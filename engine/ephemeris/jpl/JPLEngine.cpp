/*
 * Builds a catalogue of JPL files from a folder and picks from it, day by day, the reader that
 * calculations use. A scan opens each admitted file just long enough to copy its covered days and
 * DE number, then sorts the entries and sets the shared state; a reader is opened again when a day
 * first needs it and stays with its entry. Pointers to entries and readers point into that state,
 * so a new scan or a release invalidates them. The rest turns the catalogue into user texts and
 * computes the equation of time and the Earth's barycentric position through Efemerides.
 */
#include "JPLEngine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

#include "CalcAstron.h"
#include "CalcAstronFormulas.h"
#include "DateTimeRtl.h"
#include "Efemerides.h"
#include "JPLAstro.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "TextUtil.h"

namespace JPLEngine {
namespace fs = std::filesystem;

// Every reader pointer handed out by ElegirArchivo dangles after this, because the catalogue
// entries own the readers.
void TEstadoJPL::Reset() {
    Catalogo.clear();  // frees the readers
    DiaMinimo = 0;
    DiaMaximo = 0;
    JPLActivo = 0;
}

TEstadoJPL& Estado() {
    static TEstadoJPL estado;
    return estado;
}

namespace {

// Several threads may ask for the same unopened file at once.
std::mutex& AperturaMutex() {
    static std::mutex m;
    return m;
}

// Name rules of the catalogue, on the lower-cased file name.
bool NombreAceptable(const std::string& nombre) {
    // The caller must pass the name in lower case, as the comparisons are exact.
    // "lnxm13000p17000.431" passes; "ascp1550.430" does not.
    if (nombre.starts_with("asc") || nombre.starts_with("header") || nombre == "testpo.431")
        return false;
    if (!nombre.starts_with("lnx") && !nombre.starts_with("linux")) return false;
    return nombre.ends_with(".430") || nombre.ends_with(".431") || nombre.ends_with(".421") ||
           nombre.ends_with(".441");
}

// Tries one file; appends it when it opens as a usable DE file. A file the
// catalogue's names admit but that cannot serve is left out with the reason.
void Catalogar(const fs::path& archivo, std::vector<std::string>& avisos) {
    if (!NombreAceptable(TextUtil::LowerCase(archivo.filename().string()))) return;
    std::string motivo;
    try {
        // This reader lives only for the scan. Its constructor does the header and length checks,
        // and the entry is stored with Lector empty, so a folder full of files leaves none open.
        JPLBin::TDE431Reader lector(archivo);
        TDE431CatalogEntry e;
        e.Archivo = archivo.string();
        e.PrimerDia = lector.Header().PrimerDia;
        e.UltimoDia = lector.Header().UltimoDia;
        e.NumeroEfemeride = lector.Header().NumeroEfemeride;
        Estado().Catalogo.push_back(std::move(e));
        return;
    } catch (const JPLBin::EDE431Truncado&) {
        // The two specific errors are caught before std::exception, which is a base of both and
        // would otherwise take them and lose the precise reason.
        motivo = "esta incompleto, tiene menos datos de los que anuncia su cabecera";
    } catch (const JPLBin::EDE431Cabecera&) {
        motivo = "su cabecera no es la de un archivo de efemerides JPL valido";
    } catch (const std::exception&) {
        motivo = "no se puede leer";
    }
    // No calculation ever reads it; the user hears which file and why.
    avisos.push_back("El archivo de efemerides JPL " + TextUtil::CitarExterno(archivo.string()) +
                     " no se usa: " + motivo +
                     ".\r\n\r\nPara usarlo, reemplacelo por una copia sana.");
}

std::string TextoInicio(int anio) {
    // The start of a range carries an era only when it is before Christ: -13000 gives "13000 BC",
    // 1550 gives plain "1550". The widening to 64 bits keeps the negation from overflowing.
    return anio < 0 ? NumText::FormatInt(-static_cast<int64_t>(anio)) + " BC"
                    : NumText::FormatInt(anio);
}

std::string TextoFin(int anio) {
    return anio >= 0 ? NumText::FormatInt(anio) + " AD"
                     : NumText::FormatInt(-static_cast<int64_t>(anio)) + " BC";
}

// Year shown for a covered day when no file name carries years: the calendar
// year, counted as the next one from 26 December on; before year 1 the
// negative (before Christ) year.
int AnioDeDia(double jd) {
    int a, m, d;
    double h;
    JPLAstro::CalendarioDeDiaJuliano(jd, true, a, m, d, h);
    if (m == 12 && d >= 26) ++a;
    // The calendar counts a year 0, which the shown years do not have: 0 becomes -1 (1 BC) and
    // -12999 becomes -13000. The December step comes first, so 27 December of year 0 becomes year
    // 1 and is shown as such.
    return a >= 1 ? a : -(1 - a);
}

// The range runs from the lowest start to the highest end found in the file names, so gaps between
// files do not show. Files without two years in their name are passed over, and the covered days
// are used only when no name gives years. With an empty catalogue those days are 0, so callers
// check Activo first.
std::string TextoRango() {
    const TEstadoJPL& st = Estado();
    bool hay = false;
    int inicio = 0, fin = 0;
    for (const auto& e : st.Catalogo) {
        int a, b;
        if (!AniosDeNombre(TextUtil::LowerCase(fs::path(e.Archivo).filename().string()), a, b))
            continue;
        // The first file with years sets both ends; comparing with the initial 0 would pull a
        // range such as 1550 to 2650 down to year 0.
        inicio = hay ? std::min(inicio, a) : a;
        fin = hay ? std::max(fin, b) : b;
        hay = true;
    }
    if (!hay) {
        inicio = AnioDeDia(st.DiaMinimo);
        fin = AnioDeDia(st.DiaMaximo);
    }
    // The years are joined by an en dash.
    return TextoInicio(inicio) + " – " + TextoFin(fin);
}

}  // namespace

std::string CarpetaJPL() { return (ProgramFolder::Path() / "jpl" / "").string(); }

bool Inicializar(std::string& Error) {
    Error.clear();
    EscanearCarpeta(CarpetaJPL());
    return true;
}

void EscanearCarpeta(const std::string& Carpeta) {
    // The old catalogue goes first, so a folder that is missing or holds no usable file leaves the
    // engine inactive, not running on the former files.
    LiberarCatalogo();
    std::string c = TextUtil::Trim(Carpeta);
    fs::path carpeta;
    // An empty text means the program's own jpl folder. A leading slash or backslash, or a colon
    // in second place as in "D:\efem", marks a full path; anything else is taken relative to the
    // program folder.
    if (c.empty())
        carpeta = ProgramFolder::Path() / "jpl";
    else if (c[0] == '/' || c[0] == '\\' || (c.size() > 1 && c[1] == ':'))
        carpeta = c;
    else
        carpeta = ProgramFolder::Path() / c;

    std::vector<std::string> avisos;
    std::error_code ec;
    if (fs::is_directory(carpeta, ec)) {
        // A name ends in just one of these extensions, so no file is catalogued twice. Their order
        // matters for files that start on the same day, since the stable sort below keeps it.
        for (const char* ext : {".431", ".430", ".421", ".441"}) {
            fs::directory_iterator it(carpeta, ec), fin;
            // The error_code forms keep an unreadable folder from throwing: the loop simply ends
            // and the files found so far stay.
            for (; !ec && it != fin; it.increment(ec)) {
                std::error_code ec2;
                if (!it->is_regular_file(ec2)) continue;
                if (TextUtil::LowerCase(it->path().filename().string()).ends_with(ext))
                    Catalogar(it->path(), avisos);
            }
        }
    } else if (fs::is_regular_file(carpeta, ec)) {
        Catalogar(carpeta, avisos);
    }
    // Notices wait until the folder has been walked, so each rejected file is reported after the
    // scan and not in the middle of it.
    for (const std::string& a : avisos) Efemerides::Avisar(a);

    TEstadoJPL& st = Estado();
    if (st.Catalogo.empty()) return;
    std::stable_sort(st.Catalogo.begin(), st.Catalogo.end(),
                     [](const TDE431CatalogEntry& a, const TDE431CatalogEntry& b) {
                         return a.PrimerDia < b.PrimerDia;
                     });
    st.DiaMinimo = st.Catalogo.front().PrimerDia;
    st.DiaMaximo = st.Catalogo.front().UltimoDia;
    // Sorting by first day does not put the latest end last: with files covering 1000..5000 and
    // 2000..3000, the maximum is 5000, from the first entry.
    for (const auto& e : st.Catalogo) st.DiaMaximo = std::max(st.DiaMaximo, e.UltimoDia);
    st.JPLActivo = 1;
}

void LiberarCatalogo() { Estado().Reset(); }

bool Activo() { return Estado().JPLActivo != 0 && !Estado().Catalogo.empty(); }

namespace {

// The covering entry of JD to try next: the shortest span first, the earlier
// entry on equal spans, none of those already tried; its reader opened.
TDE431CatalogEntry* SiguienteArchivo(double JD,
                                     const std::vector<const TDE431CatalogEntry*>& probados) {
    TDE431CatalogEntry* r = nullptr;
    std::vector<std::string> perdidos;
    {
        // The lock covers both the choice and the opening, so two threads that need the same
        // unopened file create one reader, and NoAbre is written under it.
        std::lock_guard<std::mutex> lock(AperturaMutex());
        for (;;) {
            TDE431CatalogEntry* mejor = nullptr;
            for (auto& e : Estado().Catalogo) {
                // Written as a negated range test so that a day that is not a number matches no
                // entry.
                if (e.NoAbre || !(e.PrimerDia <= JD && JD <= e.UltimoDia)) continue;
                if (std::find(probados.begin(), probados.end(), &e) != probados.end()) continue;
                // The strict comparison keeps the earlier entry on a tie. For a day in 2000, a
                // file spanning 1550 to 2650 wins over one spanning -13000 to 17000.
                if (!mejor || e.UltimoDia - e.PrimerDia < mejor->UltimoDia - mejor->PrimerDia)
                    mejor = &e;
            }
            if (!mejor) break;
            try {
                if (!mejor->Lector)
                    mejor->Lector = std::make_unique<JPLBin::TDE431Reader>(mejor->Archivo);
                r = mejor;
                break;
            } catch (const JPLBin::EDE431Error&) {
                // Removed or replaced since the scan: its days go to the next
                // covering file, or to the analytic series.
                mejor->NoAbre = true;
                perdidos.push_back(mejor->Archivo);
            }
        }
    }
    // Reported after the lock is released, since the mutex is not recursive and a notice that led
    // back here would block on it.
    for (const std::string& a : perdidos)
        Efemerides::Avisar("No se pudo abrir el archivo de efemerides JPL " +
                           TextUtil::CitarExterno(a) +
                           ".\r\n\r\nLas fechas que cubre se calculan con las series analiticas "
                           "(VSOP87), con menos precision.");
    return r;
}

}  // namespace

JPLBin::TDE431Reader* ElegirArchivo(double JD) {
    // Only the covered days count here; the records of that day are not checked. The overload with
    // Sirve is the one that can turn a file down for its contents.
    TDE431CatalogEntry* e = SiguienteArchivo(JD, {});
    return e ? e->Lector.get() : nullptr;
}

JPLBin::TDE431Reader* ElegirArchivo(double JD,
                                    const std::function<bool(JPLBin::TDE431Reader&)>& Sirve) {
    std::vector<const TDE431CatalogEntry*> probados;  // grows only past a file that fails
    for (;;) {
        TDE431CatalogEntry* e = SiguienteArchivo(JD, probados);
        if (!e) return nullptr;
        // Sirve runs outside the opening lock, so a slow check of records does not hold up other
        // threads. A refused file is skipped for this call only and remains in the catalogue.
        if (Sirve(*e->Lector)) return e->Lector.get();
        probados.push_back(e);
    }
}

bool Cubre(double JD) {
    for (const auto& e : Estado().Catalogo)
        if (e.PrimerDia <= JD && JD <= e.UltimoDia) return true;
    return false;
}

std::string OtroArchivoQueCubre(const std::string& Archivo, double Desde, double Hasta) {
    // One file must hold the whole stretch: two files that cover it only between them do not
    // count. Both ends are inclusive, and the first match in catalogue order is returned.
    for (const auto& e : Estado().Catalogo)
        if (e.Archivo != Archivo && !e.NoAbre && e.PrimerDia <= Desde && Hasta <= e.UltimoDia)
            return e.Archivo;
    return {};
}

JPLBin::TDE431Reader* ArchivoParaJD(double JD) { return Efemerides::ArchivoSano(JD, JD, JD); }

// Looks for an m (before Christ) or p followed by digits in the name without its extension; the
// first year found is the start and the last one the end. "lnxm13000p17000.431" gives -13000 and
// 17000. Inicio and Fin may already be written when the result is false, so callers must not use
// them then.
bool AniosDeNombre(const std::string& Nombre, int& Inicio, int& Fin) {
    std::string s = TextUtil::LowerCase(Nombre);
    s = s.substr(0, s.find('.'));
    if (s.starts_with("lnx"))
        s.erase(0, 3);
    else if (s.starts_with("linux_"))
        s.erase(0, 6);
    int cuenta = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((s[i] != 'm' && s[i] != 'p') || i + 1 >= s.size() || s[i + 1] < '0' || s[i + 1] > '9')
            continue;
        const bool negativo = s[i] == 'm';
        int64_t valor = 0;
        size_t j = i + 1;
        for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
            valor = std::min<int64_t>(valor * 10 + (s[j] - '0'), 100000000);
        // Leaves i on the last digit, so the loop's own step lands on the character after the run,
        // which may be the letter of the next year.
        i = j - 1;
        if (valor == 0 || valor >= 100000000)
            continue;  // 0 is no year; longer digit runs are no year either
        const int anio = static_cast<int>(negativo ? -valor : valor);
        if (cuenta == 0) Inicio = anio;
        Fin = anio;
        ++cuenta;
    }
    return cuenta >= 2;
}

Extended ObliquidadVerdadera(double JD) {
    return Efemerides::OblicuidadVerdadera(Efemerides::Decidir(JD));
}

Extended NutacionLongitud(double JD) {
    return Efemerides::NutacionLongitud(Efemerides::Decidir(JD));
}

Extended EcuacionDeTiempo(Extended& LongitudMediaSol, double JD, Extended Oblicuidad,
                          Extended AscensionRectaSol) {
    // The back-end is decided once here and passed on, so the nutation inside does not trigger a
    // second decision.
    return EcuacionDeTiempo(LongitudMediaSol, Efemerides::Decidir(JD), Oblicuidad,
                            AscensionRectaSol);
}

Extended EcuacionDeTiempo(Extended& LongitudMediaSol, const Efemerides::TMomento& Momento,
                          Extended Oblicuidad, Extended AscensionRectaSol) {
    const double JD = Momento.JD;
    LongitudMediaSol = 0;
    // Days outside these limits, and a day that is not a number, give 0 for both the result and
    // the mean longitude.
    if (!(JD >= 100000.0 && JD <= 100000000.0)) return 0;
    const Extended tau = CalcAstron::MilenariosJ2000<Extended>(JD);
    Extended L0 = 280.4664567L + 360007.6982779L * tau + 0.03032028L * tau * tau +
                  tau * tau * tau / 49931.0L - tau * tau * tau * tau / 15300.0L -
                  tau * tau * tau * tau * tau / 2000000.0L;
    if (!std::isfinite(L0)) return 0;
    // The linear term adds roughly a thousand turns per unit of tau, so the sum must be folded
    // into one turn before it is used or returned.
    L0 = CalcAstron::Normalizar360(L0);
    LongitudMediaSol = L0;
    Extended E = CalcAstron::Normalizar360(L0 - 0.0057183L - AscensionRectaSol);
    // Brings the difference to the short way round: a mean longitude of 1 and a right ascension of
    // 2 give about 359, which becomes about -1 degree instead of nearly a full turn.
    if (E > 180) E -= 360;
    // The nutation in longitude is projected onto the equator by the cosine of the obliquity,
    // which arrives in degrees and is converted to radians here.
    E += Efemerides::NutacionLongitud(Momento) * std::cos(Oblicuidad * CalcAstron::Pi / 180.0L);
    // One degree of rotation is 4 minutes of time, and the result counts in units of 0.4 minute: 1
    // degree gives 4 minutes, returned as 10.
    return E * 4 / 0.4L;
}

bool TierraBaricentrica(double& X, double& Y, double& Z, double JD) {
    // Cleared before the file is looked for, so a false result leaves zeros and not the caller's
    // old values.
    X = Y = Z = 0;
    JPLBin::TDE431Reader* r = Efemerides::ArchivoSano(JD, JD, JD);
    if (!r) return false;
    try {
        r->PosicionTierra(JD, X, Y, Z);
    } catch (const JPLBin::EDE431Error&) {
        X = Y = Z = 0;  // as outside the file: the record checked sound but no longer reads
        return false;
    }
    return true;
}

std::string DescribirRango() {
    if (!Activo()) return "Motor analitico VSOP87 (instale JPL para maxima precision)";
    const size_t n = Estado().Catalogo.size();
    if (n == 1) return "Rango permitido: " + TextoRango();
    return "Rango permitido: " + TextoRango() + " (" + NumText::FormatInt(static_cast<int64_t>(n)) +
           " archivos JPL)";
}

std::string LineaEstado() {
    return Activo() ? " - Rango Efemerides: " + TextoRango() + " (JPL " + EfemeridesEnUso() + ")"
                    : std::string(" - Efemerides: VSOP87");
}

std::string EfemeridesEnUso() {
    std::vector<Int32> vistos;
    std::string r;
    for (const auto& e : Estado().Catalogo) {
        // Several files can share a DE number and it is listed once, in catalogue order: two DE431
        // files and one DE441 give "DE431, DE441".
        if (std::find(vistos.begin(), vistos.end(), e.NumeroEfemeride) != vistos.end()) continue;
        vistos.push_back(e.NumeroEfemeride);
        r += (r.empty() ? "DE" : ", DE") + NumText::FormatInt(e.NumeroEfemeride);
    }
    return r;
}

std::string ComoInstalar() {
    return "Para usarlas, copie un archivo de efemerides JPL DE para Linux (por ejemplo "
           "lnxm13000p17000.431) en la carpeta " +
           TextUtil::CitarExterno(CarpetaJPL()) + " y vuelva a abrir Quorvalind.";
}

namespace {

std::string FechaDeDia(double jd) {
    int a, m, d;
    double h;
    JPLAstro::CalendarioDeDiaJuliano(jd, true, a, m, d, h);
    const auto dos = [](int v) { return (v < 10 ? "0" : "") + NumText::FormatInt(v); };
    return dos(d) + "/" + dos(m) + "/" +
           (a >= 1 ? NumText::FormatInt(a)
                   : NumText::FormatInt(1 - static_cast<int64_t>(a)) + " a.C.");
}

}  // namespace

std::string DondeDanado(const JPLBin::TRegistroDanado& Danado) {
    return "el registro " + NumText::FormatInt(Danado.Registro) + " (del " +
           FechaDeDia(Danado.Desde) + " al " + FechaDeDia(Danado.Hasta) + ") " + Danado.Motivo;
}

std::string TextoArchivoDanado(const std::string& Archivo, const JPLBin::TRegistroDanado& Danado,
                               const std::string& Otro) {
    const std::string danado = "El archivo de efemerides JPL " + TextUtil::CitarExterno(Archivo) +
                               " esta dañado: " + DondeDanado(Danado) + ".";
    // The two texts differ in who takes over the damaged days: the other file named by Otro, or
    // the analytic series when Otro is empty, with the loss of precision stated only then.
    if (!Otro.empty())
        return danado + "\r\n\r\nEsas fechas se calculan con el archivo de efemerides JPL " +
               TextUtil::CitarExterno(Otro) +
               "; el resto del archivo se sigue usando. Reemplace el archivo dañado por una copia "
               "sana.";
    return danado +
           "\r\n\r\nEsas fechas se calculan con las series analiticas (VSOP87), con menos "
           "precision; el resto del archivo se sigue usando. Para recuperar la precision, "
           "reemplace el archivo por una copia sana.";
}

std::string MensajeFueraDeRango() {
    const std::string ampliar =
        "\r\n\r\nPuede ampliar el rango instalado desde Configuracion > Descargar efemerides "
        "ampliadas...";
    const std::string rango = DescribirRango();
    if (rango.empty()) return "Fecha fuera del rango de efemerides JPL instaladas." + ampliar;
    return "Fecha fuera del rango de efemerides instaladas.\r\n" + rango + ampliar;
}

bool FechaAceptada(TDateTime Fecha) {
    int a, m, d;
    // A date is refused only when it cannot be decoded into year, month and day; one that no
    // installed file covers is still accepted.
    if (!DateTimeRtl::DecodeDate(Fecha, a, m, d)) return false;
    std::string error;
    ValidarDiaJuliano(error, JPLAstro::DiaJulianoCal(a, m, d, true, 12));
    return true;
}

bool ValidarDiaJuliano(std::string& Error, double JD) {
    Error.clear();
    // Called for its effect, not its result: the covering file is opened now, or the user is told
    // that it no longer opens. The answer is true with or without a file for the day.
    ElegirArchivo(JD);
    return true;
}

}  // namespace JPLEngine
