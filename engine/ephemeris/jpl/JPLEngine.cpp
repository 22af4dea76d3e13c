#include "JPLEngine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "DateTimeRtl.h"
#include "JPLAstro.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "TextUtil.h"

namespace JPLEngine {
namespace fs = std::filesystem;

void TEstadoJPL::Reset()
{
    Catalogo.clear();   // frees the readers
    DiaMinimo = 0;
    DiaMaximo = 0;
    JPLActivo = 0;
}

TEstadoJPL& Estado()
{
    static TEstadoJPL estado;
    return estado;
}

namespace {

// Name rules of the catalogue, on the lower-cased file name.
bool NombreAceptable(const std::string& nombre)
{
    if (nombre.starts_with("asc") || nombre.starts_with("header") || nombre == "testpo.431")
        return false;
    if (!nombre.starts_with("lnx") && !nombre.starts_with("linux"))
        return false;
    return nombre.ends_with(".430") || nombre.ends_with(".431") || nombre.ends_with(".421") ||
           nombre.ends_with(".441");
}

// Tries one file; appends it when it opens as a usable DE file.
void Catalogar(const fs::path& archivo)
{
    if (!NombreAceptable(TextUtil::LowerCase(archivo.filename().string())))
        return;
    try {
        JPLBin::TDE431Reader lector(archivo);
        TDE431CatalogEntry e;
        e.Archivo = archivo.string();
        e.PrimerDia = lector.Header().PrimerDia;
        e.UltimoDia = lector.Header().UltimoDia;
        Estado().Catalogo.push_back(std::move(e));
    } catch (const std::exception&) {
        // A damaged or foreign file is simply not catalogued.
    }
}

std::string TextoInicio(int anio)
{
    return anio < 0 ? NumText::FormatInt(-static_cast<int64_t>(anio)) + " BC" : NumText::FormatInt(anio);
}

std::string TextoFin(int anio)
{
    return anio >= 0 ? NumText::FormatInt(anio) + " AD"
                     : NumText::FormatInt(-static_cast<int64_t>(anio)) + " BC";
}

// Year shown for a covered day when no file name carries years: the calendar
// year, counted as the next one from 26 December on; before year 1 the
// negative (before Christ) year.
int AnioDeDia(double jd)
{
    int a, m, d;
    double h;
    JPLAstro::CalendarioDeDiaJuliano(jd, true, a, m, d, h);
    if (m == 12 && d >= 26)
        ++a;
    return a >= 1 ? a : -(1 - a);
}

std::string TextoRango()
{
    const TEstadoJPL& st = Estado();
    bool hay = false;
    int inicio = 0, fin = 0;
    for (const auto& e : st.Catalogo) {
        int a, b;
        if (!AniosDeNombre(TextUtil::LowerCase(fs::path(e.Archivo).filename().string()), a, b))
            continue;
        inicio = hay ? std::min(inicio, a) : a;
        fin = hay ? std::max(fin, b) : b;
        hay = true;
    }
    if (!hay) {
        inicio = AnioDeDia(st.DiaMinimo);
        fin = AnioDeDia(st.DiaMaximo);
    }
    return TextoInicio(inicio) + " \x13 " + TextoFin(fin);
}

} // namespace

std::string CarpetaJPL() { return (ProgramFolder::Path() / "jpl" / "").string(); }

bool Inicializar(std::string& Error)
{
    Error.clear();
    EscanearCarpeta(CarpetaJPL());
    return true;
}

void EscanearCarpeta(const std::string& Carpeta)
{
    LiberarCatalogo();
    std::string c = TextUtil::Trim(Carpeta);
    fs::path carpeta;
    if (c.empty())
        carpeta = ProgramFolder::Path() / "jpl";
    else if (c[0] == '/' || c[0] == '\\' || (c.size() > 1 && c[1] == ':'))
        carpeta = c;
    else
        carpeta = ProgramFolder::Path() / c;

    std::error_code ec;
    if (fs::is_directory(carpeta, ec)) {
        for (const char* ext : {".431", ".430", ".421", ".441"}) {
            fs::directory_iterator it(carpeta, ec), fin;
            for (; !ec && it != fin; it.increment(ec)) {
                std::error_code ec2;
                if (!it->is_regular_file(ec2))
                    continue;
                if (TextUtil::LowerCase(it->path().filename().string()).ends_with(ext))
                    Catalogar(it->path());
            }
        }
    } else if (fs::is_regular_file(carpeta, ec)) {
        Catalogar(carpeta);
    }

    TEstadoJPL& st = Estado();
    if (st.Catalogo.empty())
        return;
    std::stable_sort(st.Catalogo.begin(), st.Catalogo.end(),
                     [](const TDE431CatalogEntry& a, const TDE431CatalogEntry& b) {
                         return a.PrimerDia < b.PrimerDia;
                     });
    st.DiaMinimo = st.Catalogo.front().PrimerDia;
    st.DiaMaximo = st.Catalogo.front().UltimoDia;
    for (const auto& e : st.Catalogo)
        st.DiaMaximo = std::max(st.DiaMaximo, e.UltimoDia);
    st.JPLActivo = 1;
}

void LiberarCatalogo() { Estado().Reset(); }

bool Activo() { return Estado().JPLActivo != 0 && !Estado().Catalogo.empty(); }

JPLBin::TDE431Reader* ElegirArchivo(double JD)
{
    TDE431CatalogEntry* mejor = nullptr;
    for (auto& e : Estado().Catalogo) {
        if (!(e.PrimerDia <= JD && JD <= e.UltimoDia))
            continue;
        if (!mejor || e.UltimoDia - e.PrimerDia < mejor->UltimoDia - mejor->PrimerDia)
            mejor = &e;
    }
    if (!mejor)
        return nullptr;
    if (!mejor->Lector)
        mejor->Lector = std::make_unique<JPLBin::TDE431Reader>(mejor->Archivo);
    return mejor->Lector.get();
}

JPLBin::TDE431Reader* ArchivoParaJD(double JD) { return ElegirArchivo(JD); }

bool AniosDeNombre(const std::string& Nombre, int& Inicio, int& Fin)
{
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
        i = j - 1;
        if (valor == 0 || valor >= 100000000)
            continue;   // 0 is no year; longer digit runs are no year either
        const int anio = static_cast<int>(negativo ? -valor : valor);
        if (cuenta == 0)
            Inicio = anio;
        Fin = anio;
        ++cuenta;
    }
    return cuenta >= 2;
}

Extended ObliquidadVerdadera(double JD)
{
    if (Activo())
        if (JPLBin::TDE431Reader* r = ElegirArchivo(JD))
            return JPLAstro::OblicuidadVerdaderaGrados(*r, JD);
    return CalcAstron::Oblicuidad(true, JD);
}

Extended NutacionLongitud(double JD)
{
    if (Activo())
        if (JPLBin::TDE431Reader* r = ElegirArchivo(JD))
            return JPLAstro::NutacionLongitudGrados(*r, JD);
    return CalcAstron::NutacionLongitud(JD);
}

Extended EcuacionDeTiempo(Extended& LongitudMediaSol, double JD, Extended Oblicuidad,
                          Extended AscensionRectaSol)
{
    LongitudMediaSol = 0;
    if (!(JD >= 100000.0 && JD <= 100000000.0))
        return 0;
    const Extended tau = (JD - 2451545.0L) / 365250.0L;
    Extended L0 = 280.4664567L + 360007.6982779L * tau + 0.03032028L * tau * tau +
                  tau * tau * tau / 49931.0L - tau * tau * tau * tau / 15300.0L -
                  tau * tau * tau * tau * tau / 2000000.0L;
    if (!std::isfinite(L0))
        return 0;
    L0 = CalcAstron::Normalizar360(L0);
    LongitudMediaSol = L0;
    Extended E = CalcAstron::Normalizar360(L0 - 0.0057183L - AscensionRectaSol);
    if (E > 180)
        E -= 360;
    E += NutacionLongitud(JD) * std::cos(Oblicuidad * CalcAstron::Pi / 180.0L);
    return E * 4 / 0.4L;
}

bool TierraBaricentrica(double& X, double& Y, double& Z, double JD)
{
    X = Y = Z = 0;
    if (!Activo())
        return false;
    JPLBin::TDE431Reader* r = ElegirArchivo(JD);
    if (!r)
        return false;
    r->PosicionTierra(JD, X, Y, Z);
    return true;
}

std::string DescribirRango()
{
    if (!Activo())
        return "Motor analitico VSOP87 (instale JPL para maxima precision)";
    const size_t n = Estado().Catalogo.size();
    if (n == 1)
        return "Rango permitido: " + TextoRango();
    return "Rango permitido: " + TextoRango() + " (" + NumText::FormatInt(static_cast<int64_t>(n)) +
           " archivos JPL)";
}

std::string LineaEstado()
{
    return Activo() ? " - Rango Efemerides: " + TextoRango() : std::string(" - Efemerides: VSOP87");
}

std::string MensajeFueraDeRango()
{
    const std::string ampliar =
        "\r\n\r\nPuede ampliar el rango instalado desde Configuracion > Descargar efemerides ampliadas...";
    const std::string rango = DescribirRango();
    if (rango.empty())
        return "Fecha fuera del rango de efemerides JPL instaladas." + ampliar;
    return "Fecha fuera del rango de efemerides instaladas.\r\n" + rango + ampliar;
}

bool FechaAceptada(TDateTime Fecha)
{
    int a, m, d;
    if (!DateTimeRtl::DecodeDate(Fecha, a, m, d))
        return false;
    std::string error;
    ValidarDiaJuliano(error, JPLAstro::DiaJulianoCal(a, m, d, true, 12));
    return true;
}

bool ValidarDiaJuliano(std::string& Error, double JD)
{
    Error.clear();
    ElegirArchivo(JD);
    return true;
}

void CuerposJPL(InfoPlanetas& Planetas, double JD)
{
    if (!Activo())
        return;
    JPLBin::TDE431Reader* r = ElegirArchivo(JD);
    if (!r)
        return;
    if (Planetas.size() < 12)
        Planetas.resize(13);
    JPLAstro::TPosicionAparente p[10];
    JPLAstro::PosicionesAparentes(*r, JD, p);
    for (int i = 1; i <= 10; ++i) {
        Planetas[i].Longitud = p[i - 1].Longitud;
        Planetas[i].Latitud = p[i - 1].Latitud;
        Planetas[i].Distancia = p[i - 1].Distancia;
    }
    CalcularNodo(Planetas, JD);
}

void CalcularNodo(InfoPlanetas& Planetas, double JD)
{
    if (Planetas.size() < 12)
        Planetas.resize(13);
    const Extended T = (JD - 2451545.0L) / 36525.0L;
    Extended omega = 125.0445479L - 1934.1362891L * T + 0.0020754L * T * T +
                     T * T * T / 467441.0L - T * T * T * T / 60616000.0L;
    omega = CalcAstron::Normalizar360(omega + NutacionLongitud(JD));
    Planetas[11].Longitud = omega;
    Planetas[11].Latitud = 1e-12L;
}

void Aberracion(Extended& Longitud, Extended& Latitud, double JD, Extended LongitudSol)
{
    constexpr Extended Rad = CalcAstron::GradARad;
    const Extended T = (JD - 2451545.0L) / 36525.0L;
    const Extended e = 0.016708634L - 0.000042037L * T - 0.0000001267L * T * T;
    const Extended pi = 102.93735L + 1.71946L * T + 0.00046L * T * T;
    const Extended kappa = 0.0056932L;
    // The terms are below 0.006 degree, so double sines and cosines (of the
    // angles formed in 80 bits) move them by under 1e-17 degree, and run
    // several times faster than the 80-bit ones.
    const auto coseno = [](Extended x) -> Extended { return std::cos(static_cast<double>(x)); };
    const auto seno = [](Extended x) -> Extended { return std::sin(static_cast<double>(x)); };
    const Extended cb = coseno(Latitud * Rad);
    if (std::fabs(cb) <= 1e-12L)
        return;
    const Extended lam = Longitud * Rad, sol = LongitudSol * Rad, per = pi * Rad;
    const Extended dl = (-kappa * coseno(sol - lam) + e * kappa * coseno(per - lam)) / cb;
    const Extended db =
        -kappa * seno(Latitud * Rad) * (seno(sol - lam) - e * seno(per - lam));
    Longitud = CalcAstron::Normalizar360(Longitud + dl);
    Latitud = Latitud + db;
}

void AplicarAberracion(InfoPlanetas& Planetas, double JD)
{
    if (Planetas.size() < 11)
        return;
    Aberracion(Planetas[1].Longitud, Planetas[1].Latitud, JD, Planetas[1].Longitud);
    for (int i = 3; i <= 10; ++i)
        Aberracion(Planetas[i].Longitud, Planetas[i].Latitud, JD, Planetas[1].Longitud);
}

void CopiarPlanetas(const InfoPlanetas& Origen, InfoPlanetas& Destino) { Destino = Origen; }

void CalcularCuerposJPL(InfoPlanetas& Crudos, InfoPlanetas& Aparentes, Extended& LongitudNodo,
                        double JD)
{
    Crudos.clear();
    Aparentes.clear();
    LongitudNodo = 0;
    CuerposJPL(Crudos, JD);
    if (Crudos.empty())
        return;
    CopiarPlanetas(Crudos, Aparentes);
    AplicarAberracion(Aparentes, JD);
    LongitudNodo = Crudos[11].Longitud;
}

namespace {

// Retrograde test steps in days, bodies 3 (Mercury) to 10 (Pluto).
constexpr double kPasoRetrogrado[11] = {0, 0, 0, 0.14393, 0.2375, 0.39445,
                                        1.24653, 2.72917, 4.47917, 6.97917, 9.70833};
// Right ascension and declination of a chart's body, as
// CalcAstron::EclipticaAEcuatorial but with the sines and cosines in double
// precision (angles formed in 80 bits) and those of the obliquity shared by
// every body: the results move by under 1e-13 degree.
struct TOblicuidadTrig {
    double Seno, Coseno;
    explicit TOblicuidadTrig(Extended oblicuidad)
    {
        const double e = static_cast<double>(oblicuidad * CalcAstron::GradARad);
        Seno = std::sin(e);
        Coseno = std::cos(e);
    }
};

void AEcuatorial(RecPlaneta& p, const TOblicuidadTrig& e)
{
    const double l = static_cast<double>(p.Longitud * CalcAstron::GradARad);
    const double b = static_cast<double>(p.Latitud * CalcAstron::GradARad);
    const Extended sl = std::sin(l), cl = std::cos(l), sb = std::sin(b), cb = std::cos(b);
    p.AscensionRecta =
        CalcAstron::AnguloDeXY(sl * e.Coseno - sb / cb * e.Seno, cl) * CalcAstron::RadAGrad;
    p.Declinacion =
        std::asin(static_cast<double>(sb * e.Coseno + cb * e.Seno * sl)) * CalcAstron::RadAGrad;
}

// A chart reads its file before its own day by the light time of the
// farthest body (Pluto: under 0.3 day) and after it by the longest
// retrograde step; near either end of a file it is computed analytically,
// as for a day no file covers.
constexpr double kLecturaAntes = 0.5;
constexpr double kLecturaDespues = 9.70833;

} // namespace

void CalcularPlanetas(InfoPlanetas& Planetas, double FechaTT, Extended DiaJulianoTT,
                      Extended Oblicuidad)
{
    const double jd = static_cast<double>(DiaJulianoTT);
    JPLBin::TDE431Reader* lector = Activo() ? ElegirArchivo(jd) : nullptr;
    if (lector) {
        const JPLBin::TDE431Header& h = lector->Header();
        if (jd - kLecturaAntes < h.PrimerDia || jd + kLecturaDespues > h.UltimoDia)
            lector = nullptr;
    }
    if (!lector) {
        CalcAstron::CalcularPlanetasAnaliticos(Planetas, FechaTT, DiaJulianoTT, Oblicuidad);
        return;
    }

    if (Planetas.size() < 13)
        Planetas.resize(13);
    CuerposJPL(Planetas, jd);
    CalcAstron::EstadoAnalitico().LongitudSolSinAberracion = Planetas[1].Longitud;
    AplicarAberracion(Planetas, jd);
    const TOblicuidadTrig eps(Oblicuidad);
    for (int i = 1; i <= 11; ++i)
        AEcuatorial(Planetas[i], eps);

    // Retrograde: the body a step later, with the Sun's corrected longitude of
    // the chart's moment.
    const Extended sol = Planetas[1].Longitud;
    for (int b = 3; b <= 10; ++b) {
        const double jd2 = jd + kPasoRetrogrado[b];
        double lon = 0, lat = 0, dist = 0;
        JPLAstro::PosicionAparente(*lector, b - 1, jd2, lon, lat, dist);
        Extended lon2 = lon, lat2 = lat;
        Aberracion(lon2, lat2, jd2, sol);
        Planetas[b].Retrogrado = CalcAstron::RetrogradoPorDiferencia(Planetas[b].Longitud, lon2);
    }
    Planetas[1].Retrogrado = 0;
    Planetas[2].Retrogrado = 0;
    Planetas[11].Retrogrado = 1;
}

} // namespace JPLEngine
