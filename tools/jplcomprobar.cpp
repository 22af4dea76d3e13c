// jplcomprobar FILE DE FIRST_JD LAST_JD
// Reads a JPL DE file back with the program's own reader before the set-up
// puts it in place: the header must name the given ephemeris and range, the
// file must hold exactly its records, each with the dates the header's grid
// gives it, finite coefficients and plausible positions, every item must evaluate in every
// record, consecutive records must join, and the Earth, Moon and Sun must lie
// where they can. Exit status 0 when all holds, 1 with the reason otherwise.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "JPLBin.h"
#include "NumText.h"

namespace {

using JPLBin::TDE431Reader;

struct TFallo {
    std::string Motivo;
};

double Numero(const char* texto) {
    double v = 0;
    if (!NumText::TryParseFloat(texto, '.', v))
        throw TFallo{std::string("numero no valido: ") + texto};
    return v;
}

double Distancia(const double a[3], const double b[3]) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

void Item(TDE431Reader& r, int item, double jd, double v[3]) {
    if (item == -1)
        r.PosicionTierra(jd, v[0], v[1], v[2]);
    else
        r.Posicion(item, jd, v[0], v[1], v[2]);
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(v[c]))
            throw TFallo{"valor no finito del item " + NumText::FormatInt(item) + " en JD " +
                         NumText::FormatFixed(jd, 2, '.')};
}

void Comprobar(const std::filesystem::path& archivo, int de, double primero, double ultimo) {
    TDE431Reader r(archivo);
    const JPLBin::TDE431Header& h = r.Header();
    if (h.NumeroEfemeride != de)
        throw TFallo{"el archivo es la DE" + NumText::FormatInt(h.NumeroEfemeride)};
    if (h.PrimerDia != primero || h.UltimoDia != ultimo)
        throw TFallo{"rango [" + NumText::FormatFixed(h.PrimerDia, 2, '.') + ", " +
                     NumText::FormatFixed(h.UltimoDia, 2, '.') + "] inesperado"};
    const double n = (h.UltimoDia - h.PrimerDia) / h.Paso;
    const auto registros = static_cast<int64_t>(n);
    if (n != static_cast<double>(registros))
        throw TFallo{"el rango no es un numero entero de registros"};
    if (std::filesystem::file_size(archivo) !=
        static_cast<uintmax_t>(registros + 2) * JPLBin::BytesPorRegistro)
        throw TFallo{"tamano distinto del de sus registros"};
    // The reader's own check of every record, as the program's download makes it.
    if (r.ComprobarTodo() != JPLBin::TComprobacion::Correcta) {
        const JPLBin::TRegistroDanado d = r.PrimerDanado();
        throw TFallo{"registro " + NumText::FormatInt(d.Registro) + " danado: " + d.Motivo};
    }

    double tierra[3], luna[3], sol[3], v[3], w[3];
    for (int64_t k = 0; k < registros; ++k) {
        const double inicio = h.PrimerDia + static_cast<double>(k) * h.Paso;
        const double medio = inicio + h.Paso / 2;
        for (int item = 0; item <= JPLBin::ItemLibraciones; ++item) {
            Item(r, item, medio, v);
            // Each record's first day and contents must follow on from the
            // previous record's: a body does not jump at the boundary.
            if (k > 0 && item != JPLBin::ItemLibraciones) {
                Item(r, item, inicio - 1e-8, v);
                Item(r, item, inicio, w);
                if (Distancia(v, w) > 1e-8)
                    throw TFallo{"los registros " + NumText::FormatInt(k - 1) + " y " +
                                 NumText::FormatInt(k) + " no empalman (item " +
                                 NumText::FormatInt(item) + ")"};
            }
        }
        Item(r, -1, medio, tierra);
        Item(r, JPLBin::ItemLuna, medio, luna);
        Item(r, JPLBin::ItemSol, medio, sol);
        const double dSol = Distancia(tierra, sol), dLuna = std::hypot(luna[0], luna[1], luna[2]);
        if (dSol < 0.98 || dSol > 1.02 || dLuna < 0.0023 || dLuna > 0.0028)
            throw TFallo{"posiciones imposibles en el registro " + NumText::FormatInt(k)};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "uso: jplcomprobar ARCHIVO DE PRIMER_JD ULTIMO_JD\n");
        return 2;
    }
    try {
        const double de = Numero(argv[2]);
        Comprobar(argv[1], static_cast<int>(de), Numero(argv[3]), Numero(argv[4]));
    } catch (const TFallo& f) {
        std::printf("%s\n", f.Motivo.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    std::printf("correcto\n");
    return 0;
}
