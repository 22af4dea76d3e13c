#pragma once
// Reader of the binary JPL development ephemeris files (DE421, DE430, DE431,
// DE441, little-endian): header, constants, the two most recently used data
// records, Chebyshev evaluation of one item at a Julian day.
// One reader serves several threads at once: the header is fixed after
// opening and each thread keeps its own held records.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LecturaBinaria.h"
#include "RtlTypes.h"

namespace JPLBin {

constexpr int ValoresPorRegistro = 1018;
constexpr int BytesPorRegistro = ValoresPorRegistro * 8;  // 8144
constexpr int MaximoCoeficientes = 32;

// Items of a data record.
enum : int {
    ItemMercurio = 0,
    ItemVenus = 1,
    ItemBaricentroTierraLuna = 2,
    ItemMarte = 3,
    ItemJupiter = 4,
    ItemSaturno = 5,
    ItemUrano = 6,
    ItemNeptuno = 7,
    ItemPluton = 8,
    ItemLuna = 9,
    ItemSol = 10,
    ItemNutaciones = 11,
    ItemLibraciones = 12
};

// Every error of the reader; the message is the text shown to the user.
class EDE431Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A file too short for its header, or whose header does not describe a
// usable ephemeris.
class EDE431Cabecera : public EDE431Error {
public:
    using EDE431Error::EDE431Error;
};
// A file with a usable header that holds fewer records than it announces.
class EDE431Truncado : public EDE431Error {
public:
    using EDE431Error::EDE431Error;
};

struct TDE431Header {
    double PrimerDia = 0;     // first covered Julian day
    double UltimoDia = 0;     // last covered Julian day
    double Paso = 0;          // days per data record
    Int32 NCON = 0;           // number of constants, 0..1018
    double AU = 0;            // kilometres per astronomical unit
    double EMRAT = 0;         // Earth-Moon mass ratio
    Int32 Items[13][3] = {};  // first index (1-based), NC, NSUB; row 12 the librations
    Int32 NumeroEfemeride = 0;
    std::vector<double> Constantes;
};

// A data record that cannot serve: its number, the days the header assigns
// to it (its own dates may be the damage) and why, in plain Spanish.
struct TRegistroDanado {
    int64_t Registro = -1;
    double Desde = 0, Hasta = 0;
    std::string Motivo;
};

enum class TComprobacion { Correcta, Danada, Cancelada };

// What a record must pass before it serves: its format (dates on the header's
// grid, finite values), and by default also its contents (the bodies where
// they can be). Only the tests of the format itself, on made-up files, ask
// for the format alone.
enum class TRevision { Completa, SoloFormato };

class TDE431Reader {
public:
    // Opens the file and reads the header and the constants. Raises
    // EDE431Error when the file cannot be opened, EDE431Cabecera when it is
    // short or its header does not describe a usable ephemeris (numbers out
    // of any DE file's reach included), EDE431Truncado when it holds fewer
    // records than its header announces.
    explicit TDE431Reader(const std::filesystem::path& FileName,
                          TRevision Revision = TRevision::Completa);

    // Makes data record N (0-based) the calling thread's current one, reading
    // it unless it is one of the two records the thread holds. A chart reads a
    // record and often the next (its retrograde tests lie days later), so two
    // are kept.
    void CargarRegistro(int64_t N);
    // Item 0..10 in astronomical units (barycentric; the Moon geocentric);
    // item 11 the nutation angles in radians (Z = 0).
    void Posicion(int Item, double JD, double& X, double& Y, double& Z);
    // The Earth: Earth-Moon barycentre minus the Moon times 1/(1 + EMRAT).
    void PosicionTierra(double JD, double& X, double& Y, double& Z);

    // Each data record is checked the first time any thread reads it: its
    // dates must be those the header's grid gives it, its coefficients
    // finite, and its contents an ephemeris (JPLVerosimil). A damaged record
    // raises EDE431Error on every read and stays marked, while the rest of
    // the file keeps serving.
    // True when record N serves; reads and checks it when not yet known.
    bool RegistroSano(int64_t N);
    // Every record holding a day of Desde..Hasta (limited to the file's range).
    bool TramoSano(double Desde, double Hasta);
    // The record that holds JD (the last one for the last covered day).
    int64_t RegistroDeDia(double JD) const;
    // Reads and checks every data record in order, in blocks; Seguir hears
    // of the records done after each block and stops the check with false.
    TComprobacion ComprobarTodo(
        const std::function<bool(int64_t Hechos, int64_t Total)>& Seguir = {});
    // The first damaged record found (Registro -1: none yet).
    TRegistroDanado PrimerDanado() const;
    // True for the first caller only, once a damaged record has been found:
    // the user hears of a damaged file once.
    bool TomarAviso();

    const TDE431Header& Header() const { return header_; }
    const std::filesystem::path& Archivo() const { return archivo_; }
    // Data records read from the file so far (the cache avoids re-reads).
    int64_t RegistrosLeidos() const { return registrosLeidos_.load(std::memory_order_relaxed); }

    // The records one thread holds of one reader.
    struct TRegistrosHilo {
        uint64_t Lector = 0;  // serial of the reader they belong to
        double Buffers[2][ValoresPorRegistro];
        int64_t Registros[2] = {-1, -1};  // record held by each buffer
        int Actual = 0;                   // the buffer last used
    };

private:
    TRegistrosHilo& RegistrosDelHilo();
    const double* Registro(int64_t N);  // the thread's buffer holding record N
    // State of a record: unknown, sound, or damaged with its reason.
    enum : uint8_t { Desconocido = 0, Sano, Ilegible, FechasMal, ValorNoFinito, Inverosimil };
    uint8_t Validar(const double* b, int64_t N) const;
    // Records the state found for N; true when N serves.
    bool Marcar(int64_t N, uint8_t Estado);

    std::filesystem::path archivo_;
    TLecturaBinaria stream_;  // positioned reads: safe from several threads
    TDE431Header header_;
    TRevision revision_ = TRevision::Completa;
    uint64_t serie_ = 0;          // unique over the process's readers
    int64_t ultimoRegistro_ = 0;  // index of the last data record
    std::atomic<int64_t> registrosLeidos_{0};
    int usados_ = 2;                                   // values of a record the items read
    std::unique_ptr<std::atomic<uint8_t>[]> estados_;  // one per data record
    std::atomic<int64_t> primerDanado_{-1};
    std::atomic<bool> avisado_{false};
};

}  // namespace JPLBin
