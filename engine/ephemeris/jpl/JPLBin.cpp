#include "JPLBin.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Chebyshev.h"
#include "NumText.h"

static_assert(std::endian::native == std::endian::little,
              "the ephemeris files are read as little-endian");

namespace JPLBin {
namespace {

std::string F2(double v) { return NumText::FormatFixed(v, 2, '.'); }
std::string I(int64_t v) { return NumText::FormatInt(v); }

template <typename T>
T En(const unsigned char* bytes, int posicion) {
    T v;
    std::memcpy(&v, bytes + posicion, sizeof v);
    return v;
}

[[noreturn]] void Error(const std::string& texto) { throw EDE431Error(texto); }

std::atomic<uint64_t> siguienteSerie{1};

// The held records of the readers a thread used last. A serial is never
// reused, so a slot of a closed reader is simply never matched again.
struct TRegistrosDeHilo {
    static constexpr int Slots = 4;
    std::array<std::unique_ptr<TDE431Reader::TRegistrosHilo>, Slots> slots;
    TDE431Reader::TRegistrosHilo* ultimo = nullptr;
    int siguiente = 0;
};
thread_local TRegistrosDeHilo registrosDeHilo;

// An item's triple fits inside one record and its series can be evaluated.
void ComprobarItem(int item, const Int32 t[3]) {
    const int64_t primero = t[0], nc = t[1], nsub = t[2];
    if (nc > MaximoCoeficientes) Error("DE431: NC=" + I(nc) + " demasiado grande");
    const int64_t componentes = item == ItemNutaciones ? 2 : 3;
    if (primero < 3 || nc < 1 || nsub < 1 || nsub > ValoresPorRegistro ||
        primero - 1 + nsub * componentes * nc > ValoresPorRegistro)
        Error("DE431: cabecera no valida (item " + I(item) + ": " + I(primero) + "/" + I(nc) + "/" +
              I(nsub) + ")");
}

}  // namespace

TDE431Reader::TDE431Reader(const std::filesystem::path& FileName)
    : archivo_(FileName), serie_(siguienteSerie.fetch_add(1, std::memory_order_relaxed)) {
    if (!stream_.Abrir(FileName)) Error("DE431: no se puede abrir el archivo " + FileName.string());
    unsigned char registro[BytesPorRegistro];
    if (!stream_.Leer(0, registro, BytesPorRegistro))
        Error("DE431: archivo demasiado corto " + FileName.string());

    header_.PrimerDia = En<double>(registro, 2652);
    header_.UltimoDia = En<double>(registro, 2660);
    header_.Paso = En<double>(registro, 2668);
    header_.NCON = En<Int32>(registro, 2676);
    header_.AU = En<double>(registro, 2680);
    header_.EMRAT = En<double>(registro, 2688);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 3; ++j)
            header_.Items[i][j] = En<Int32>(registro, 2696 + (i * 3 + j) * 4);
    header_.NumeroEfemeride = En<Int32>(registro, 2840);
    for (int j = 0; j < 3; ++j) header_.Items[12][j] = En<Int32>(registro, 2844 + j * 4);

    // A damaged or foreign file in the ephemeris folder must be refused here,
    // before any count or offset from it is used.
    const TDE431Header& h = header_;
    if (!std::isfinite(h.PrimerDia) || !std::isfinite(h.UltimoDia) || !std::isfinite(h.Paso) ||
        !(h.Paso > 0) || !(h.UltimoDia > h.PrimerDia))
        Error("DE431: cabecera no valida (rango [" + F2(h.PrimerDia) + ", " + F2(h.UltimoDia) +
              "], paso " + F2(h.Paso) + ")");
    if (h.NCON < 1 || h.NCON > ValoresPorRegistro)
        Error("DE431: cabecera no valida (NCON=" + I(h.NCON) + ")");
    if (!std::isfinite(h.AU) || !(h.AU > 0) || !std::isfinite(h.EMRAT) || !(h.EMRAT > 0))
        Error("DE431: cabecera no valida (AU/EMRAT)");
    for (int i = 0; i < 12; ++i) ComprobarItem(i, h.Items[i]);
    const Int32* lib = h.Items[12];
    if (lib[0] != 0 || lib[1] != 0 || lib[2] != 0)  // librations are optional
        ComprobarItem(12, lib);

    const double registros = (h.UltimoDia - h.PrimerDia) / h.Paso;
    if (!(registros >= 1) || registros > 1e9)
        Error("DE431: cabecera no valida (" + F2(registros) + " registros)");
    ultimoRegistro_ = static_cast<int64_t>(registros) - 1;
    if (stream_.Tamano() / BytesPorRegistro < ultimoRegistro_ + 3)
        Error("DE431: archivo truncado (" + I(ultimoRegistro_ + 1) +
              " registros de datos esperados) " + FileName.string());

    double constantes[ValoresPorRegistro];
    if (!stream_.Leer(BytesPorRegistro, constantes, BytesPorRegistro))
        Error("DE431: archivo demasiado corto " + FileName.string());
    header_.Constantes.assign(constantes, constantes + h.NCON);
}

TDE431Reader::TRegistrosHilo& TDE431Reader::RegistrosDelHilo() {
    TRegistrosDeHilo& h = registrosDeHilo;
    if (h.ultimo && h.ultimo->Lector == serie_) return *h.ultimo;
    for (auto& s : h.slots)
        if (s && s->Lector == serie_) return *(h.ultimo = s.get());
    auto& s = h.slots[h.siguiente];
    h.siguiente = (h.siguiente + 1) % TRegistrosDeHilo::Slots;
    if (!s) s = std::make_unique<TRegistrosHilo>();
    s->Lector = serie_;
    s->Registros[0] = s->Registros[1] = -1;
    s->Actual = 0;
    return *(h.ultimo = s.get());
}

void TDE431Reader::CargarRegistro(int64_t N) { Registro(N); }

const double* TDE431Reader::Registro(int64_t N) {
    TRegistrosHilo& c = RegistrosDelHilo();
    if (N == c.Registros[c.Actual]) return c.Buffers[c.Actual];
    const int otro = 1 - c.Actual;
    if (N == c.Registros[otro]) {
        c.Actual = otro;
        return c.Buffers[otro];
    }
    if (N < 0 || N > ultimoRegistro_) Error("DE431: registro " + I(N) + " fuera del archivo");
    // The other buffer is the least recently used one: read into it.
    c.Registros[otro] = -1;
    double* b = c.Buffers[otro];
    if (!stream_.Leer((N + 2) * BytesPorRegistro, b, BytesPorRegistro))
        Error("DE431: error de lectura del registro " + I(N));
    registrosLeidos_.fetch_add(1, std::memory_order_relaxed);
    if (!std::isfinite(b[0]) || !std::isfinite(b[1]) || !(b[1] > b[0]))
        Error("DE431: registro " + I(N) + " danado");
    c.Registros[otro] = N;
    c.Actual = otro;
    return b;
}

void TDE431Reader::Posicion(int Item, double JD, double& X, double& Y, double& Z) {
    if (Item < 0 || Item > ItemLibraciones) Error("DE431: item " + I(Item) + " no valido");
    const Int32* t = header_.Items[Item];
    const int primero = t[0], nc = t[1], nsub = t[2];
    const int componentes = Item == ItemNutaciones ? 2 : 3;
    if (nc == 0) Error("DE431: el archivo no contiene el item " + I(Item));

    const TDE431Header& h = header_;
    if (!(JD >= h.PrimerDia && JD <= h.UltimoDia))
        Error("DE431: JD " + F2(JD) + " fuera del rango cubierto [" + F2(h.PrimerDia) + ", " +
              F2(h.UltimoDia) + "]");

    // The last covered day belongs to the last record (at t = 1).
    const double q = std::trunc((JD - h.PrimerDia) / h.Paso);
    const int64_t registro =
        q >= static_cast<double>(ultimoRegistro_) ? ultimoRegistro_ : static_cast<int64_t>(q);
    const double* buffer = Registro(registro);
    const double f = (JD - buffer[0]) / (buffer[1] - buffer[0]);
    const double sf = nsub * f;
    const double st = std::trunc(sf);
    const int s = !(st > 0) ? 0 : (st >= nsub - 1 ? nsub - 1 : static_cast<int>(st));
    const double tc = 2 * (sf - s) - 1;

    if (nc > MaximoCoeficientes) Error("DE431: NC=" + I(nc) + " demasiado grande");
    double v[3] = {0, 0, 0};
    Chebyshev::Evaluar(buffer + (primero - 1) + s * componentes * nc, nc, componentes, tc, v);
    if (Item != ItemNutaciones) {
        v[0] /= h.AU;
        v[1] /= h.AU;
        v[2] /= h.AU;
    }
    X = v[0];
    Y = v[1];
    Z = v[2];
}

void TDE431Reader::PosicionTierra(double JD, double& X, double& Y, double& Z) {
    double bx, by, bz, lx, ly, lz;
    Posicion(ItemBaricentroTierraLuna, JD, bx, by, bz);
    Posicion(ItemLuna, JD, lx, ly, lz);
    const double k = 1.0 / (1.0 + header_.EMRAT);
    X = bx - lx * k;
    Y = by - ly * k;
    Z = bz - lz * k;
}

}  // namespace JPLBin
