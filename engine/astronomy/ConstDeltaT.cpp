/*
 * Computes delta T for a Julian day from a yearly table and, for earlier times, one of five
 * models. DeltaTSegundos returns the fixed value if one is set; otherwise DeltaTDias picks the
 * formula by model number and year. The table and the settings, tidal acceleration included, live
 * in one process-wide state that the first call of Estado fills from the built-in values and then
 * from a text file. A zero entry from 2001 on marks the table's end, and past it a long-term
 * formula takes over.
 */
#include "ConstDeltaT.h"
#include "CalcAstronFormulas.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <system_error>

#include "AtomicFile.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "TextUtil.h"

namespace ConstDeltaT {

namespace {

// Model 2: every 50 years from -500 to 1600, seconds.
constexpr double Tabla50[43] = {16800, 16000, 15300, 14600, 14000, 13400, 12800, 12200, 11600,
                                11100, 10600, 10100, 9600,  9100,  8600,  8200,  7700,  7200,
                                6700,  6200,  5700,  5200,  4700,  4300,  3800,  3400,  3000,
                                2600,  2200,  1900,  1600,  1350,  1100,  900,   750,   600,
                                470,   380,   300,   230,   180,   140,   110};
// Model 3: every 100 years from -1000 to 1600, seconds.
constexpr double Tabla100[27] = {25400, 23700, 22000, 21000, 19040, 17190, 15530, 14080, 12790,
                                 11640, 10580, 9600,  8640,  7680,  6700,  5710,  4740,  3810,
                                 2960,  2200,  1570,  1090,  740,   490,   320,   200,   120};

constexpr double DiaJ2000 = 2451545.0;
constexpr double JD1955 = 2435108.5;

// Three year scales, each tied to the formulas that use it: over the 3000 years back to -1000 the
// years of 365.25 and 365.2425 days drift 22.5 days apart, and AniosTabla counts from midnight of
// 2000-01-01, not noon.
double AniosJulianos(double jd) { return (jd - DiaJ2000) / 365.25 + 2000; }
double AniosGregorianos(double jd) { return (jd - DiaJ2000) / 365.2425 + 2000; }
double AniosTabla(double jd) { return (jd - 2451544.5) / 365.25 + 2000; }

// Raw access without the start-up. CargarEnAlmacen, CarpetaPrograma and LeerArchivo must use this
// and not Estado, which would lock InicioMutex a second time on the thread that already holds it.
TEstadoDeltaT& Almacen() {
    static TEstadoDeltaT estado;
    return estado;
}

// The first use may come from several computing threads at once.
std::atomic<bool>& Iniciada() {
    static std::atomic<bool> iniciada{false};
    return iniciada;
}

std::mutex& InicioMutex() {
    static std::mutex m;
    return m;
}

void LlenarTabla(TEstadoDeltaT& e) {
    if (e.Cargada) return;
    for (int i = 0; i < NumValoresAnuales; ++i) e.TablaDeltaT[i] = ValoresAnuales[i];
    for (int i = NumValoresAnuales; i < SlotsTabla; ++i) e.TablaDeltaT[i] = 0;
    e.Cargada = true;
}

// Clearing Cargada brings the built-in values back first, so nothing from an earlier file remains.
// The second name is tried only when the first is not a regular file.
void CargarEnAlmacen() {
    Almacen().Cargada = false;
    LlenarTabla(Almacen());
    const std::filesystem::path carpeta = CarpetaPrograma();
    if (!LeerArchivo(carpeta / "deltat_data.txt")) LeerArchivo(carpeta / "deltat.txt");
}

double Marea(double y, double v) {
    return CorreccionMarea(false, -26.0, Estado().AceleracionMarea, y, v);
}

// Before a table that starts in year inicio: fades the parabola's value v
// into the table's first value over the century before, where parabolaInicio
// is the parabola at the table's start.
double FundirConTabla(double y, double v, double inicio, double primero, double parabolaInicio) {
    // At the century's start nothing is taken off, at inicio the whole gap, so the result lands on
    // the table. For the 50-year table the parabola gives 17463.3 s at -500 against 16800, a gap
    // of 663.3 s. Both a and b carry the tidal term because v already does.
    if (y >= inicio - 100) {
        const double a = Marea(inicio, primero);
        const double b = Marea(y, parabolaInicio);
        v -= (b - a) * (y - (inicio - 100)) / 100;
    }
    return v;
}

// Linear interpolation in a table of one value every paso years from year
// inicio, the row kept within 0..ultima.
double InterpolarTabla(const double* tabla, double y, double inicio, double paso, int ultima) {
    // Row i + 1 is read too, so ultima must be the last row but one: 41 for 43 values. In the
    // 50-year table 1025 falls in row 30 (year 1000): 1600 + (1350 - 1600) * 25 / 50 = 1475 s.
    int i = static_cast<int>(std::trunc((std::floor(y) - inicio) / paso));
    if (i < 0) i = 0;
    if (i > ultima) i = ultima;
    return tabla[i] + (tabla[i + 1] - tabla[i]) * (y - (paso * i + inicio)) / paso;
}

}  // namespace

TEstadoDeltaT& Estado() {
    // The unit's start-up, run on first use rather than at static
    // initialisation so that the program folder is known by then.
    if (!Iniciada().load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(InicioMutex());
        // A thread that waited for the lock finds the work done here. The release store comes
        // last, so a thread that reads true without locking also sees the filled table.
        if (!Iniciada().load(std::memory_order_relaxed)) {
            Almacen() = TEstadoDeltaT{};
            CargarEnAlmacen();
            Iniciada().store(true, std::memory_order_release);
        }
    }
    return Almacen();
}

void Reiniciar() {
    std::lock_guard<std::mutex> lock(InicioMutex());
    Almacen() = TEstadoDeltaT{};
    CargarEnAlmacen();
    Iniciada().store(true, std::memory_order_release);
}

void AsegurarTabla() { LlenarTabla(Estado()); }

// Counts the entries from 1620 up to the first zero at 2001 or later; earlier zeros do not end the
// table. With that zero at 2030, index 410, the last usable year is 410 + 1619 = 2029.
int EntradasTabla() {
    AsegurarTabla();
    const TEstadoDeltaT& e = Estado();
    for (int i = 2001 - 1620; i < SlotsTabla; ++i)
        if (e.TablaDeltaT[i] == 0) return i;
    return SlotsTabla;
}

// Seconds in and out. The term vanishes at 1955 and grows with the square of the distance: going
// from -26.0 to -25.8 in the year 1000 adds 0.2 * -0.000091 * 955 * 955, about -16.6 s.
double CorreccionMarea(bool siempre, double nDot0, double nDot, double y, double v) {
    if (siempre || y < 1955) v += (nDot - nDot0) * (-0.000091) * (y - 1955) * (y - 1955);
    return v;
}

double DeltaTSegundos(double jd) {
    const TEstadoDeltaT& e = Estado();
    if (e.UsarDeltaTFijo) return e.DeltaTFijo * 86400;
    AsegurarTabla();
    return DeltaTDias(jd) * 86400;
}

double DeltaTDeFecha(TDateTime fecha) { return DeltaTSegundos(DiaJulianoDeFechaHora(fecha)); }

double DiaJulianoDeFechaHora(TDateTime fecha) {
    int y = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(fecha, y, m, d);
    // Signed fraction: a day before 1899-12-30 is read as a continuous count.
    const double f = fecha - std::trunc(fecha);
    // Gregorian from 1582-10-15 on.
    const bool gregoriano =
        y > 1582 || (y == 1582 && m > 10) || (y == 1582 && m == 10 && d + f >= 15);
    return CalcAstron::DiaJulianoDeCalendario<double>(y, m, d, f, gregoriano);
}

double DeltaTDias(double jd) {
    const TEstadoDeltaT& e = Estado();
    const int modelo = e.ModeloDeltaT;
    const double yj = AniosJulianos(jd);
    if (modelo == ModeloSpline2016 && jd < JD1955) {
        double v = DeltaTSpline2016(jd);
        // Blend over the last 1000 days so the spline meets the yearly table.
        if (jd >= JD1955 - 1000) v += (1 - (JD1955 - jd) / 1000) * 0.6610218 / 86400;
        return v;
    }
    if (modelo == ModeloPolinomios && jd < 2317746.130902778) return DeltaTPolinomios(jd);
    if ((modelo == ModeloTabla100 || modelo == ModeloTabla50) && yj < 1620) {
        if (yj < 1600) return modelo == ModeloTabla100 ? DeltaTTabla100(jd) : DeltaTTabla50(jd);
        AsegurarTabla();
        // The last values of Tabla100 and Tabla50, at 1600. A straight line joins them to the
        // yearly table's first value, so 1610 gives the mean of the two. The tidal term follows,
        // as in DeltaTTablaAnual, so both sides carry it at 1620.
        const double v1600 = modelo == ModeloTabla100 ? 120 : 110;
        double v = v1600 + (e.TablaDeltaT[0] - v1600) * (yj - 1600) / 20;
        v = Marea(AniosGregorianos(jd), v);
        return v / 86400;
    }
    if (modelo == ModeloParabola && yj < 1620) {
        double v;
        if (yj >= 948) {
            const double u = (yj - 2000) / 100;
            v = (23.58 * u + 100.3) * u + 101.6;
        } else {
            const double u = (yj - 2000) / 100 + 3.75;
            v = 35 * u * u + 40;
        }
        return v / 86400;
    }
    if (yj >= 1620) return DeltaTTablaAnual(jd);
    // Reached before 1620 with a model number outside 1 to 5, or with a NaN day, which fails the
    // comparisons above.
    return 0;
}

double DeltaTSpline2016(double jd) {
    const double yg = AniosGregorianos(jd);
    double v;
    int lo = 0, hi = NumFilasSpline - 1;
    int fila = -1;
    // A row holds from its first column up to, but not including, its second. The halving search
    // needs the rows in ascending order; outside the table fila stays -1 and the parabola serves.
    if (jd >= Spline2016[0][0] && jd < Spline2016[NumFilasSpline - 1][1]) {
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (jd < Spline2016[mid][0])
                hi = mid - 1;
            else if (jd >= Spline2016[mid][1])
                lo = mid + 1;
            else {
                fila = mid;
                break;
            }
        }
    }
    if (fila >= 0) {
        const double* r = Spline2016[fila];
        const double t = (jd - r[0]) / (r[1] - r[0]);
        v = r[2] + r[3] * t + r[4] * t * t + r[5] * t * t * t;
    } else {
        const double u = (yg - 1825) / 100;
        v = 32.5 * u * u - 320;
        // Offsets that join the parabola to the spline's two ends. The side
        // is taken from the table, not from Yg < -720: Yg reaches -720 about
        // 0.1 day before the first row starts, and the wrong offset there
        // would jump by 449 s.
        if (jd < Spline2016[0][0])
            v -= 179.7337208;
        else
            v += 269.4790417;
    }
    // Applies to both branches, with -25.85 as the reference instead of the -26.0 in Marea. At the
    // start value of -25.8 it takes off about 17.4 s in the year 0.
    v = CorreccionMarea(true, -25.85, Estado().AceleracionMarea, yg, v);
    return v / 86400;
}

// Returns seconds, while DeltaTPolinomios and DeltaTTabla100, which call it, return days and
// divide by 86400 at their end.
double DeltaTParabola(double jd) {
    const double u = (AniosGregorianos(jd) - 1820) / 100;
    return 32 * u * u - 20;
}

double DeltaTPolinomios(double jd) {
    const double y = AniosGregorianos(jd);
    double v;
    if (y < -500) {
        v = DeltaTParabola(jd);
    } else if (y < 500) {
        const double u = y / 100;
        v = 10583.6 - 1014.41 * u + 33.78311 * std::pow(u, 2) - 5.952053 * std::pow(u, 3) -
            0.1798452 * std::pow(u, 4) + 0.022174192 * std::pow(u, 5) +
            0.0090316521 * std::pow(u, 6);
    } else if (y < 1600) {
        const double u = (y - 1000) / 100;
        v = 1574.2 - 556.01 * u + 71.23472 * std::pow(u, 2) + 0.319781 * std::pow(u, 3) -
            0.8503463 * std::pow(u, 4) - 0.005050998 * std::pow(u, 5) +
            0.0083572073 * std::pow(u, 6);
    } else if (y < 1700) {
        const double t = y - 1600;
        v = 120 - 0.9808 * t - 0.01532 * t * t + std::pow(t, 3) / 7129;
    } else if (y < 1800) {
        const double t = y - 1700;
        v = 8.83 + 0.1603 * t - 0.0059285 * t * t + 0.00013336 * std::pow(t, 3) -
            std::pow(t, 4) / 1174000;
    } else if (y < 1860) {
        const double t = y - 1800;
        v = 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * std::pow(t, 3) -
            0.00037436 * std::pow(t, 4) + 0.0000121272 * std::pow(t, 5) -
            0.0000001699 * std::pow(t, 6) + 0.000000000875 * std::pow(t, 7);
    } else if (y < 1900) {
        const double t = y - 1860;
        v = 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * std::pow(t, 3) -
            0.0004473624 * std::pow(t, 4) + std::pow(t, 5) / 233174;
    } else if (y < 1920) {
        const double t = y - 1900;
        v = -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * std::pow(t, 3) -
            0.000197 * std::pow(t, 4);
    } else if (y < 1941) {
        const double t = y - 1920;
        v = 21.20 + 0.84493 * t - 0.0761 * t * t + 0.0020936 * std::pow(t, 3);
    } else if (y < 1961) {
        const double t = y - 1950;
        v = 29.07 + 0.407 * t - t * t / 233 + std::pow(t, 3) / 2547;
    } else if (y < 1986) {
        const double t = y - 1975;
        v = 45.45 + 1.067 * t - t * t / 260 - std::pow(t, 3) / 718;
    } else if (y < 2005) {
        const double t = y - 2000;
        v = 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * std::pow(t, 3) +
            0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    } else {
        v = 0;
    }
    v = Marea(y, v);
    return v / 86400;
}

double DeltaTTabla50(double jd) {
    const double y = AniosJulianos(jd);
    double v;
    if (y < -500) {
        const double u = (y - 1735) / 100;
        v = FundirConTabla(y, Marea(y, 35 * u * u - 20), -500, Tabla50[0],
                           35 * (-22.35) * (-22.35) - 20);
    } else {
        v = Marea(y, InterpolarTabla(Tabla50, y, -500, 50, 41));
    }
    return v / 86400;
}

double DeltaTTabla100(double jd) {
    const double yg = AniosGregorianos(jd);
    double v;
    if (yg < -1000) {
        // 1355817.5 is the day on which AniosGregorianos gives exactly -1000; the parabola there
        // is 25427.7 s, against 25400 in the table.
        v = FundirConTabla(yg, Marea(yg, DeltaTParabola(jd)), -1000, Tabla100[0],
                           DeltaTParabola(1355817.5));
    } else {
        const double y2 = (jd - 2451557.5) / 365.25 + 2000;
        v = Marea(yg, InterpolarTabla(Tabla100, y2, -1000, 100, 25));
    }
    return v / 86400;
}

double DeltaTTablaAnual(double jd) {
    AsegurarTabla();
    const TEstadoDeltaT& e = Estado();
    const double* tab = e.TablaDeltaT;
    const int n = EntradasTabla();
    const int yEnd = n + 1619;
    const double yt = AniosTabla(jd);
    double v;

    if (yt <= yEnd) {
        // Bessel's interpolation up to fourth differences.
        const double iy = std::floor(yt);
        const int k = static_cast<int>(std::trunc(iy - 1620));
        if (k < 0) return 0;  // only the dispatcher calls this, from 1620 on
        v = tab[k];
        // Runs once; a break leaves v at the order the neighbouring years allow. Exactly at yEnd v
        // is the entry itself, and in the table's first and last intervals the result is linear.
        do {
            if (n <= k + 1) break;
            const double p = yt - iy;
            v += (tab[k + 1] - tab[k]) * p;
            if (k - 1 < 0 || n <= k + 2) break;
            double d[5];
            for (int j = 0; j < 5; ++j) {
                const int i0 = k - 2 + j;
                d[j] = (i0 < 0 || n <= i0 + 1) ? 0 : tab[i0 + 1] - tab[i0];
            }
            for (int j = 0; j < 4; ++j) d[j] = d[j + 1] - d[j];
            // b is p(p - 1)/4, -0.0625 at mid-year, and multiplies the sum of the second
            // differences centred on k and k + 1. The later steps turn it into p(p - 1)/6 and then
            // p(p - 1)(p + 1)(p - 2)/48.
            double b = 0.25 * p * (p - 1);
            v += b * (d[1] + d[2]);
            if (n <= k + 2) break;
            for (int j = 0; j < 3; ++j) d[j] = d[j + 1] - d[j];
            b = 2 * b / 3;
            v += (p - 0.5) * b * d[1];
            if (k - 2 < 0 || n < k + 3) break;
            for (int j = 0; j < 2; ++j) d[j] = d[j + 1] - d[j];
            b = 0.125 * b * (p + 1) * (p - 2);
            v += b * (d[0] + d[1]);
        } while (false);
        v = Marea(yt, v);
        return v / 86400;
    }

    // Past the table: a long-term formula joined to the table's last value.
    double vEnd;
    if (e.ModeloDeltaT == ModeloSpline2016) {
        auto poli = [](double t) {
            return 64 + 521 * t / 3000 + t * t / 1250 + 121 * t * t * t / 30000000;
        };
        // Both forms give 855 s at 2500, so the change makes no step.
        if (yt < 2500) {
            v = poli(yt - 2000);
            vEnd = poli(yEnd - 2000.0);
        } else {
            const double u = (yt - 2000) / 100;
            // yEnd is at most 2128, so the fade below is over by 2228 and vEnd has no effect here.
            v = vEnd = 32.5 * u * u + 42.5;
        }
    } else {
        double u = (yt - 1820) / 100;
        v = 31 * u * u - 20;
        u = (yEnd - 1820.0) / 100;
        vEnd = 31 * u * u - 20;
    }
    // Just after yEnd the factor is close to -1, which puts the table's last value in place of the
    // formula's; 50 years on half the gap is taken off, after 100 years none.
    if (yt <= yEnd + 100) v += (yt - (yEnd + 100)) * 0.01 * (vEnd - tab[n - 1]);
    return v / 86400;
}

std::filesystem::path CarpetaPrograma() {
    const TEstadoDeltaT& e = Almacen();
    if (e.UsarCarpetaDeltaT && !e.CarpetaDeltaT.empty())
        return std::filesystem::path(e.CarpetaDeltaT);
    return ProgramFolder::Path();
}

// True means that the file exists, which keeps CargarEnAlmacen from trying the second name. Years
// the file does not list keep their values; for a repeated year the last line wins.
bool LeerArchivo(const std::filesystem::path& archivo) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(archivo, ec)) return false;
    std::string texto;
    if (!AtomicFile::ReadFile(archivo, texto, kMaxBytesArchivo))
        return true;  // present but unreadable or too large: the table stands

    TEstadoDeltaT& e = Almacen();
    size_t inicio = 0;
    while (inicio <= texto.size()) {
        size_t fin = texto.find_first_of("\r\n", inicio);
        if (fin == std::string::npos) fin = texto.size();
        const std::string linea =
            TextUtil::Trim(std::string_view(texto).substr(inicio, fin - inicio));
        inicio = fin + 1;
        if (linea.empty() || linea[0] == '#') continue;
        int32_t anio = 0;
        if (!NumText::TryParseInt32(std::string_view(linea).substr(0, 4), anio)) anio = 0;
        if (anio == 0 || anio < 1620 || anio > 2128) continue;
        std::string_view resto = std::string_view(linea).substr(std::min<size_t>(4, linea.size()));
        while (!resto.empty() && (resto.front() == ' ' || resto.front() == '\t'))
            resto.remove_prefix(1);
        // An unreadable or non-finite value is stored as 0, so from 2001 on it ends the table: at
        // 2027 the last usable year becomes 2026 at the latest.
        double valor = 0;
        // Files travel between machines: either decimal separator is read.
        if (!NumText::TryParseFloatAny(resto, valor) || !std::isfinite(valor)) valor = 0;
        e.TablaDeltaT[anio - 1620] = valor;
    }
    return true;
}

// Unlike Reiniciar this keeps the settings, so a folder chosen in the state beforehand is the one
// searched.
void CargarArchivoDeltaT() {
    Estado();  // the start-up first, so that it does not load over this
    CargarEnAlmacen();
}

}  // namespace ConstDeltaT
