#include "JPLVerosimil.h"

#include <algorithm>
#include <cmath>

#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "CalcAstronFormulas.h"
#include "JPLAstro.h"

namespace JPLVerosimil {
namespace {

using JPLBin::TDE431Header;

constexpr double kRadPorSegundo = 3.14159265358979323846 / (180.0 * 3600.0);
// The analytic series are compared over 1550-2450 (Pluto's theories end
// earlier: it is compared where they give it).
constexpr double kSerieDesde = 2287184.5, kSerieHasta = 2616093.5;
// The file's geometric direction against the series' apparent one: aberration
// and light time stay under 0.03 degree; a damaged record is off by far more.
constexpr double kDesvioGrados = 0.1;
// Pluto's older theory (a table before 1700) is a rougher guide.
constexpr double kDesvioPluton = 1.0;
// Nutation against the abridged series, and its whole range.
constexpr double kDesvioNutacion = 3 * kRadPorSegundo;
constexpr double kNutacionLongitudMaxima = 25 * kRadPorSegundo;
constexpr double kNutacionOblicuidadMaxima = 15 * kRadPorSegundo;
// Neighbouring sub-intervals of a sound file meet to well under a metre.
constexpr double kEmpalmeKm = 0.01;
constexpr double kEmpalmeRad = 1e-10;

// Distance ranges over the files' span (au, with margins for the slow change
// of the orbits): geocentric for the Sun and the Moon, heliocentric for the
// planets.
struct TRango {
    double Minimo, Maximo;
};
constexpr TRango kSol{0.9, 1.1}, kLuna{0.0022, 0.0029};
constexpr TRango kPlanetas[10] = {
    {0.28, 0.50},  // Mercury
    {0.65, 0.78},  // Venus
    {0, 0},        // Earth-Moon barycentre: the Sun's range
    {1.25, 1.80},  // Mars
    {4.7, 5.7},    // Jupiter
    {8.5, 10.6},   // Saturn
    {17.5, 21.0},  // Uranus
    {29.0, 31.5},  // Neptune
    {28.0, 51.0},  // Pluto
    {0, 0},
};

// Component c of sub-interval s of an item at its start (t = -1) or end (t = 1).
double Extremo(const double* r, const Int32 item[3], int componentes, int s, int c, bool fin) {
    const double* k = r + (item[0] - 1) + (s * componentes + c) * item[1];
    double v = 0;
    for (int n = 0; n < item[1]; ++n) v += (fin || n % 2 == 0) ? k[n] : -k[n];
    return v;
}

bool Empalma(const TDE431Header& h, const double* r) {
    for (int i = 0; i <= JPLBin::ItemNutaciones; ++i) {
        const Int32* t = h.Items[i];
        const int componentes = i == JPLBin::ItemNutaciones ? 2 : 3;
        const double tolerancia = i == JPLBin::ItemNutaciones ? kEmpalmeRad : kEmpalmeKm;
        for (int s = 0; s + 1 < t[2]; ++s)
            for (int c = 0; c < componentes; ++c)
                if (!(std::fabs(Extremo(r, t, componentes, s, c, true) -
                                Extremo(r, t, componentes, s + 1, c, false)) <= tolerancia))
                    return false;
    }
    return true;
}

struct TVec {
    double x = 0, y = 0, z = 0;
    TVec operator-(const TVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    TVec operator*(double k) const { return {x * k, y * k, z * k}; }
    double Norma() const { return std::sqrt(x * x + y * y + z * z); }
};

TVec Inicio(const TDE431Header& h, const double* r, int item) {
    const Int32* t = h.Items[item];
    return {Extremo(r, t, 3, 0, 0, false), Extremo(r, t, 3, 0, 1, false),
            Extremo(r, t, 3, 0, 2, false)};
}

bool Dentro(double d, const TRango& r) { return d >= r.Minimo && d <= r.Maximo; }

// Degrees between two directions given by longitude and latitude.
double Separacion(double l1, double b1, double l2, double b2) {
    const double g = 3.14159265358979323846 / 180;
    const double c = std::sin(b1 * g) * std::sin(b2 * g) +
                     std::cos(b1 * g) * std::cos(b2 * g) * std::cos((l1 - l2) * g);
    return std::acos(std::clamp(c, -1.0, 1.0)) / g;
}

}  // namespace

bool RegistroVerosimil(const TDE431Header& h, const double* r) {
    if (!Empalma(h, r)) return false;
    const double jd = r[0];
    const double au = 1.0 / h.AU;

    const TVec luna = Inicio(h, r, JPLBin::ItemLuna);
    const TVec tierra =
        Inicio(h, r, JPLBin::ItemBaricentroTierraLuna) - luna * (1.0 / (1.0 + h.EMRAT));
    const TVec sol = Inicio(h, r, JPLBin::ItemSol);
    if (!Dentro((sol - tierra).Norma() * au, kSol) || !Dentro(luna.Norma() * au, kLuna))
        return false;
    for (int i = JPLBin::ItemMercurio; i <= JPLBin::ItemPluton; ++i) {
        if (i == JPLBin::ItemBaricentroTierraLuna) continue;
        const TVec p = Inicio(h, r, i);
        if (!Dentro((p - sol).Norma() * au, kPlanetas[i])) return false;
    }
    const Int32* n = h.Items[JPLBin::ItemNutaciones];
    const double dpsi = Extremo(r, n, 2, 0, 0, false), deps = Extremo(r, n, 2, 0, 1, false);
    if (!(std::fabs(dpsi) <= kNutacionLongitudMaxima) ||
        !(std::fabs(deps) <= kNutacionOblicuidadMaxima))
        return false;
    if (!(jd >= kSerieDesde && jd <= kSerieHasta)) return true;

    // Within the series' span: nutation and the bodies' directions.
    const Extended eMedia = CalcAstron::Oblicuidad(false, jd);
    const Extended eVerdadera = CalcAstron::Oblicuidad(true, jd);
    if (!(std::fabs(dpsi - static_cast<double>(CalcAstron::NutacionLongitud(jd) *
                                               CalcAstron::GradARad)) <= kDesvioNutacion) ||
        !(std::fabs(deps - static_cast<double>((eVerdadera - eMedia) * CalcAstron::GradARad)) <=
          kDesvioNutacion))
        return false;
    const double e = static_cast<double>(eMedia * CalcAstron::GradARad);
    JPLAstro::TMatriz3 m;  // equatorial J2000 to the mean ecliptic of date
    JPLAstro::MatrizPorMatriz(JPLAstro::RotacionX(e), JPLAstro::MatrizPrecesion(jd), m);
    const auto lejos = [&m](const TVec& v, double lon, double lat, double desvio = kDesvioGrados) {
        const JPLAstro::TVector3 x{v.x, v.y, v.z};
        JPLAstro::TVector3 w;
        JPLAstro::MatrizPorVector(m, x, w);
        double l, b, d;
        JPLAstro::CartesianasAEsfericas(w[0], w[1], w[2], l, b, d);
        return !(Separacion(l, b, lon, lat) <= desvio);
    };
    // The Sun, the Moon and Pluto seen from the Earth (the series' apparent
    // places); the planets seen from the Sun, one series each, no light time.
    InfoPlanetas a(13);
    const bool conPluton = CalcAstron::TeoriaPluton(jd) != 0;
    CalcAstron::CuerposAnaliticos(a, jd, eVerdadera, conPluton ? 0x0406 : 0x0006);
    const auto lejosCuerpo = [&](const TVec& v, int cuerpo) {
        return lejos(v, static_cast<double>(a[cuerpo].Longitud),
                     static_cast<double>(a[cuerpo].Latitud),
                     cuerpo == 10 ? kDesvioPluton : kDesvioGrados);
    };
    if (lejosCuerpo(sol - tierra, 1) || lejosCuerpo(luna, 2) ||
        (conPluton && lejosCuerpo(Inicio(h, r, JPLBin::ItemPluton) - tierra, 10)))
        return false;
    using TSerie = void (*)(Extended, Extended&, Extended&, Extended&);
    const struct {
        int Item;
        TSerie Serie;
    } planetas[] = {
        {JPLBin::ItemMercurio, CalcAstron::VSOPMercurio},
        {JPLBin::ItemVenus, CalcAstron::VSOPVenus},
        {JPLBin::ItemMarte, CalcAstron::VSOPMarte},
        {JPLBin::ItemJupiter, CalcAstron::VSOPJupiter},
        {JPLBin::ItemSaturno, CalcAstron::VSOPSaturno},
        {JPLBin::ItemUrano, CalcAstron::VSOPUrano},
        {JPLBin::ItemNeptuno, CalcAstron::VSOPNeptuno},
    };
    const Extended tau = CalcAstron::MilenariosJ2000<Extended>(jd);
    for (const auto& p : planetas) {
        Extended L, B, R;
        p.Serie(tau, L, B, R);
        if (lejos(Inicio(h, r, p.Item) - sol, static_cast<double>(L), static_cast<double>(B)))
            return false;
    }
    return true;
}

}  // namespace JPLVerosimil
