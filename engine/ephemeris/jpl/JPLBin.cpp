/*
 * Reads a binary DE ephemeris: the constructor checks the header and the file size, and Posicion
 * then finds the record of a day, its subinterval and the Chebyshev sum. Registro is the one gate
 * to single records: it keeps two per thread and reader, reads on demand and validates a record
 * the first time it is seen. The verdicts live in a table of atomics shared by all threads, which
 * ComprobarTodo fills in bulk and RegistroSano, TramoSano and PrimerDanado consult. A record
 * marked as damaged is refused on later loads.
 */
#include "JPLBin.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Chebyshev.h"
#include "JPLVerosimil.h"
#include "NumText.h"

// Values are copied byte for byte from the file, so a big-endian build has to stop here and not
// yield wrong numbers.
static_assert(std::endian::native == std::endian::little,
              "the ephemeris files are read as little-endian");

namespace JPLBin {
namespace {

std::string F2(double v) { return NumText::FormatFixed(v, 2, '.'); }
// A number read from a header: bytes of some other file give values of
// hundreds of digits, which say nothing to anyone.
std::string Leido(double v) {
    return std::isfinite(v) && std::fabs(v) < 1e12 ? F2(v) : std::string("no valido");
}

// A record's dates may differ from the header's grid by rounding only.
constexpr double kToleranciaDia = 1e-6;
// Records read at once by the whole-file check (1 MB).
constexpr int64_t kBloqueComprobacion = 128;
std::string I(int64_t v) { return NumText::FormatInt(v); }

// Copying avoids a misaligned read: the header's first double is at byte 2652, which is not a
// multiple of 8. The caller must keep the offset within the buffer.
template <typename T>
T En(const unsigned char* bytes, int posicion) {
    T v;
    std::memcpy(&v, bytes + posicion, sizeof v);
    return v;
}

[[noreturn]] void Error(const std::string& texto) { throw EDE431Error(texto); }
[[noreturn]] void ErrorCabecera(const std::string& texto) { throw EDE431Cabecera(texto); }

// What any DE file can hold: days within the longest ephemerides' reach
// (DE441: -13200 to 17191), records of a day to a year and a half, the
// Earth-Moon mass ratio near 81.3, an ephemeris number of four digits.
constexpr double kDiaMinimo = -4.0e6, kDiaMaximo = 9.0e6;
constexpr double kPasoMinimo = 1, kPasoMaximo = 512;
constexpr double kEMRATMinimo = 80, kEMRATMaximo = 83;

// Only uniqueness matters, so the increment needs no ordering. Readers are told apart by this
// number and not by address, which a later reader could reuse.
std::atomic<uint64_t> siguienteSerie{1};

// The held records of the readers a thread used last. A serial is never
// reused, so a slot of a closed reader is simply never matched again.
struct TRegistrosDeHilo {
    static constexpr int Slots = 4;
    std::array<std::unique_ptr<TDE431Reader::TRegistrosHilo>, Slots> slots;
    TDE431Reader::TRegistrosHilo* ultimo = nullptr;
    int siguiente = 0;
};
// Each thread has its own buffers, so a record in use cannot be overwritten by another thread.
thread_local TRegistrosDeHilo registrosDeHilo;

// An item's triple fits inside one record and its series can be evaluated.
void ComprobarItem(int item, const Int32 t[3]) {
    const int64_t primero = t[0], nc = t[1], nsub = t[2];
    if (nc > MaximoCoeficientes) ErrorCabecera("DE431: NC=" + I(nc) + " demasiado grande");
    const int64_t componentes = item == ItemNutaciones ? 2 : 3;
    if (primero < 3 || nc < 1 || nsub < 1 || nsub > ValoresPorRegistro ||
        primero - 1 + nsub * componentes * nc > ValoresPorRegistro)
        ErrorCabecera("DE431: cabecera no valida (item " + I(item) + ": " + I(primero) + "/" +
                      I(nc) + "/" + I(nsub) + ")");
}

}  // namespace

// Either the reader is fully usable or the constructor throws, with separate types for a bad
// header and for a truncated file. The order matters: ranges first, then the item triples, then
// the number of records, and only then the table sized by it.
TDE431Reader::TDE431Reader(const std::filesystem::path& FileName, TRevision Revision)
    : archivo_(FileName),
      revision_(Revision),
      serie_(siguienteSerie.fetch_add(1, std::memory_order_relaxed)) {
    if (!stream_.Abrir(FileName)) Error("DE431: no se puede abrir el archivo " + FileName.string());
    unsigned char registro[BytesPorRegistro];
    if (!stream_.Leer(0, registro, BytesPorRegistro))
        ErrorCabecera("DE431: archivo demasiado corto " + FileName.string());

    header_.PrimerDia = En<double>(registro, 2652);
    header_.UltimoDia = En<double>(registro, 2660);
    header_.Paso = En<double>(registro, 2668);
    header_.NCON = En<Int32>(registro, 2676);
    header_.AU = En<double>(registro, 2680);
    header_.EMRAT = En<double>(registro, 2688);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 3; ++j)
            header_.Items[i][j] = En<Int32>(registro, 2696 + (i * 3 + j) * 4);
    // The thirteenth triple does not follow the other twelve: those end at 2696 + 36*4 = 2840,
    // where the ephemeris number sits, and the last triple starts at 2844.
    header_.NumeroEfemeride = En<Int32>(registro, 2840);
    for (int j = 0; j < 3; ++j) header_.Items[12][j] = En<Int32>(registro, 2844 + j * 4);

    // A damaged or foreign file in the ephemeris folder must be refused here,
    // before any count or offset from it is used.
    const TDE431Header& h = header_;
    // The comparisons are written negated so that a NaN, for which every comparison is false, is
    // rejected too.
    if (!(h.PrimerDia >= kDiaMinimo && h.PrimerDia <= kDiaMaximo) ||
        !(h.UltimoDia >= kDiaMinimo && h.UltimoDia <= kDiaMaximo) ||
        !(h.Paso >= kPasoMinimo && h.Paso <= kPasoMaximo) || !(h.UltimoDia > h.PrimerDia))
        ErrorCabecera("DE431: cabecera no valida (rango [" + Leido(h.PrimerDia) + ", " +
                      Leido(h.UltimoDia) + "], paso " + Leido(h.Paso) + ")");
    if (h.NCON < 1 || h.NCON > ValoresPorRegistro)
        ErrorCabecera("DE431: cabecera no valida (NCON=" + I(h.NCON) + ")");
    if (!std::isfinite(h.AU) || !(h.AU > 0) ||
        !(h.EMRAT >= kEMRATMinimo && h.EMRAT <= kEMRATMaximo))
        ErrorCabecera("DE431: cabecera no valida (AU/EMRAT)");
    if (h.NumeroEfemeride < 1 || h.NumeroEfemeride > 9999)
        ErrorCabecera("DE431: cabecera no valida (numero de efemeride " + I(h.NumeroEfemeride) +
                      ")");
    for (int i = 0; i <= ItemLibraciones; ++i) {
        const Int32* t = h.Items[i];
        if (i == ItemLibraciones && t[0] == 0 && t[1] == 0 && t[2] == 0)
            continue;  // librations are optional
        ComprobarItem(i, t);
        const int componentes = i == ItemNutaciones ? 2 : 3;
        // usados_ ends up as the count of leading values that some item reads; Validar need not
        // look at the rest of the record.
        usados_ = std::max(usados_, t[0] - 1 + t[2] * componentes * t[1]);
    }

    const double registros = (h.UltimoDia - h.PrimerDia) / h.Paso;
    // A DE file covers whole records.
    if (!(registros >= 1) || registros > 1e9 ||
        !(std::fabs(registros - std::nearbyint(registros)) <= 1e-6))
        ErrorCabecera("DE431: cabecera no valida (" + Leido(registros) + " registros)");
    // Rounding before the cast matters: a quotient of 99.9999999 would otherwise lose its last
    // record.
    ultimoRegistro_ = static_cast<int64_t>(std::nearbyint(registros)) - 1;
    // Two header records come before the data, so with a last index of 1 the file needs 4 records.
    // The division drops a partial record at the end. Passing this check also keeps the table of
    // states below from outgrowing what the file can hold.
    if (stream_.Tamano() / BytesPorRegistro < ultimoRegistro_ + 3)
        throw EDE431Truncado("DE431: archivo truncado (" + I(ultimoRegistro_ + 1) +
                             " registros de datos esperados) " + FileName.string());

    double constantes[ValoresPorRegistro];
    if (!stream_.Leer(BytesPorRegistro, constantes, BytesPorRegistro))
        ErrorCabecera("DE431: archivo demasiado corto " + FileName.string());
    // NCON was limited to the size of one record above, so this range stays inside the array.
    header_.Constantes.assign(constantes, constantes + h.NCON);
    // The states start at zero by value initialisation.
    estados_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(ultimoRegistro_ + 1));
}

// The cheap tests come first: the dates, which show that the record is the one expected at this
// index, then finite values, and the plausibility test only under the full revision, once the
// numbers are known to be finite.
uint8_t TDE431Reader::Validar(const double* b, int64_t N) const {
    const double desde = header_.PrimerDia + static_cast<double>(N) * header_.Paso;
    if (!(std::fabs(b[0] - desde) <= kToleranciaDia) ||
        !(std::fabs(b[1] - (desde + header_.Paso)) <= kToleranciaDia))
        return FechasMal;
    for (int i = 2; i < usados_; ++i)
        if (!std::isfinite(b[i])) return ValorNoFinito;
    if (revision_ == TRevision::Completa && !JPLVerosimil::RegistroVerosimil(header_, b))
        return Inverosimil;
    return Sano;
}

// A good verdict is written only over an unknown state, so it cannot erase damage noted by another
// thread. The state is stored before primerDanado_, so whoever sees the index also finds its
// reason. That index is the first damage noticed, not the lowest in the file.
bool TDE431Reader::Marcar(int64_t N, uint8_t Estado) {
    if (Estado == Sano) {
        uint8_t previo = Desconocido;
        estados_[N].compare_exchange_strong(previo, Sano, std::memory_order_acq_rel);
        return true;
    }
    estados_[N].store(Estado, std::memory_order_release);  // damage outranks an earlier read
    int64_t ninguno = -1;
    primerDanado_.compare_exchange_strong(ninguno, N, std::memory_order_acq_rel);
    return false;
}

// An unknown record is judged by loading it, which also makes it one of this thread's held
// records. Indices outside the file count as not sound.
bool TDE431Reader::RegistroSano(int64_t N) {
    if (N < 0 || N > ultimoRegistro_) return false;
    const uint8_t e = estados_[N].load(std::memory_order_acquire);
    if (e != Desconocido) return e == Sano;
    try {
        Registro(N);
        return true;
    } catch (const EDE431Error&) {
        return false;
    }
}

int64_t TDE431Reader::RegistroDeDia(double JD) const {
    // The last covered day belongs to the last record (at t = 1).
    const double q = std::trunc((JD - header_.PrimerDia) / header_.Paso);
    // Also catches NaN, whose conversion to an integer would be undefined.
    if (!(q > 0)) return 0;
    return q >= static_cast<double>(ultimoRegistro_) ? ultimoRegistro_ : static_cast<int64_t>(q);
}

// The ends are clamped to the covered days, so this tells nothing about whether the file covers
// the span. The search stops at the first bad record.
bool TDE431Reader::TramoSano(double Desde, double Hasta) {
    const int64_t a = RegistroDeDia(std::max(Desde, header_.PrimerDia));
    const int64_t b = RegistroDeDia(std::min(Hasta, header_.UltimoDia));
    for (int64_t n = a; n <= b; ++n)
        if (!RegistroSano(n)) return false;
    return true;
}

// Reads large blocks directly, bypassing the held records, and stops at the first damage. Verdicts
// reached before a cancellation remain in the table, though a new run reads from the start again.
TComprobacion TDE431Reader::ComprobarTodo(
    const std::function<bool(int64_t Hechos, int64_t Total)>& Seguir) {
    const int64_t total = ultimoRegistro_ + 1;
    std::vector<double> bloque(static_cast<size_t>(kBloqueComprobacion) * ValoresPorRegistro);
    for (int64_t n = 0; n < total;) {
        const int64_t cuenta = std::min(kBloqueComprobacion, total - n);
        const bool leido =
            stream_.Leer((n + 2) * BytesPorRegistro, bloque.data(), cuenta * BytesPorRegistro);
        for (int64_t k = 0; k < cuenta; ++k, ++n) {
            // Damage found meanwhile by another thread ends the check without validating the
            // record again.
            if (estados_[n].load(std::memory_order_acquire) > Sano) return TComprobacion::Danada;
            // When a block cannot be read, its first record not already marked as damaged is the
            // one recorded as unreadable.
            const uint8_t e =
                leido ? Validar(bloque.data() + k * ValoresPorRegistro, n) : uint8_t{Ilegible};
            if (!Marcar(n, e)) return TComprobacion::Danada;
        }
        if (Seguir && !Seguir(n, total)) return TComprobacion::Cancelada;
    }
    return TComprobacion::Correcta;
}

// With no damage noted, the result keeps its default fields and a negative Registro.
TRegistroDanado TDE431Reader::PrimerDanado() const {
    TRegistroDanado d;
    d.Registro = primerDanado_.load(std::memory_order_acquire);
    if (d.Registro < 0) return d;
    d.Desde = header_.PrimerDia + static_cast<double>(d.Registro) * header_.Paso;
    d.Hasta = d.Desde + header_.Paso;
    switch (estados_[d.Registro].load(std::memory_order_acquire)) {
    case Ilegible: d.Motivo = "no se puede leer"; break;
    case FechasMal: d.Motivo = "no lleva las fechas que le corresponden"; break;
    case Inverosimil: d.Motivo = "da posiciones imposibles"; break;
    default: d.Motivo = "contiene valores que no son numeros"; break;
    }
    return d;
}

// Returns true to a single caller over the reader's life. The damage test goes first so that
// asking early does not use up the one notice.
bool TDE431Reader::TomarAviso() {
    return primerDanado_.load(std::memory_order_acquire) >= 0 &&
           !avisado_.exchange(true, std::memory_order_acq_rel);
}

// The last reader used is tried first, then the four slots. When none matches, slots are taken in
// turn, whatever their last use, and a thread alternating among more than four readers keeps
// losing its held records.
TDE431Reader::TRegistrosHilo& TDE431Reader::RegistrosDelHilo() {
    TRegistrosDeHilo& h = registrosDeHilo;
    if (h.ultimo && h.ultimo->Lector == serie_) return *h.ultimo;
    for (auto& s : h.slots)
        if (s && s->Lector == serie_) return *(h.ultimo = s.get());
    auto& s = h.slots[h.siguiente];
    h.siguiente = (h.siguiente + 1) % TRegistrosDeHilo::Slots;
    if (!s) s = std::make_unique<TRegistrosHilo>();
    s->Lector = serie_;
    // The buffers are reused as they are; -1 marks their contents as belonging to no record.
    s->Registros[0] = s->Registros[1] = -1;
    s->Actual = 0;
    return *(h.ultimo = s.get());
}

void TDE431Reader::CargarRegistro(int64_t N) { Registro(N); }

// Two records are held so that calls alternating across a record boundary do not read the file
// each time. The returned pointer is into a buffer that later loads by the same thread will
// overwrite, so it must be used at once and not stored.
const double* TDE431Reader::Registro(int64_t N) {
    TRegistrosHilo& c = RegistrosDelHilo();
    if (N == c.Registros[c.Actual]) return c.Buffers[c.Actual];
    const int otro = 1 - c.Actual;
    if (N == c.Registros[otro]) {
        c.Actual = otro;
        return c.Buffers[otro];
    }
    if (N < 0 || N > ultimoRegistro_) Error("DE431: registro " + I(N) + " fuera del archivo");
    const uint8_t estado = estados_[N].load(std::memory_order_acquire);
    // Must precede the read, so that a known bad record costs no further file access.
    if (estado > Sano) Error("DE431: registro " + I(N) + " danado");
    // The other buffer is the least recently used one: read into it.
    c.Registros[otro] = -1;
    // The slot was set to -1 just before: a read that fails or is judged bad leaves foreign
    // contents here, and they must not be matched later.
    double* b = c.Buffers[otro];
    if (!stream_.Leer((N + 2) * BytesPorRegistro, b, BytesPorRegistro)) {
        Marcar(N, Ilegible);
        Error("DE431: error de lectura del registro " + I(N));
    }
    registrosLeidos_.fetch_add(1, std::memory_order_relaxed);
    // Records already judged sound are not validated again when they are reloaded.
    if (estado == Desconocido && !Marcar(N, Validar(b, N)))
        Error("DE431: registro " + I(N) + " danado");
    c.Registros[otro] = N;
    c.Actual = otro;
    return b;
}

// Positions come out in au and the nutation angles in radians, with Z = 0 because that item has
// two components.
void TDE431Reader::Posicion(int Item, double JD, double& X, double& Y, double& Z) {
    if (Item < 0 || Item > ItemLibraciones) Error("DE431: item " + I(Item) + " no valido");
    const Int32* t = header_.Items[Item];
    const int primero = t[0], nc = t[1], nsub = t[2];
    const int componentes = Item == ItemNutaciones ? 2 : 3;
    // An item left out of the header, as the optional one may be, has no coefficients to evaluate.
    if (nc == 0) Error("DE431: el archivo no contiene el item " + I(Item));

    const TDE431Header& h = header_;
    // Checked here because RegistroDeDia would quietly clamp a day outside the file to its first
    // or last record.
    if (!(JD >= h.PrimerDia && JD <= h.UltimoDia))
        Error("DE431: JD " + F2(JD) + " fuera del rango cubierto [" + F2(h.PrimerDia) + ", " +
              F2(h.UltimoDia) + "]");

    const double* buffer = Registro(RegistroDeDia(JD));
    const double f = (JD - buffer[0]) / (buffer[1] - buffer[0]);
    const double sf = nsub * f;
    const double st = std::trunc(sf);
    // With nsub = 4 and f = 0.3, sf is 1.2, so s = 1 and tc = 2*0.2 - 1 = -0.6. On the last day f
    // = 1 and sf = 4; s is held at 3 and tc becomes 1, the end of the last subinterval.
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

// The file gives the Earth-Moon barycentre and the Moon as seen from the Earth. The Earth lies
// opposite the Moon by 1/(1 + EMRAT) of that vector: with a ratio of 81.3 and the Moon at 384400
// km, about 4670 km.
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
