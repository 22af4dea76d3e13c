#pragma once
// Tiny synthetic JPL DE and NAIF SPK files for the readers' edge cases.
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Sinteticas {

namespace fs = std::filesystem;

inline fs::path CarpetaTemporal(const std::string& nombre) {
    fs::path p = fs::temp_directory_path() / ("qv_jpl_" + nombre);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The message a reader raises when it opens the file; empty when it opens.
template <typename Lector, typename Error>
std::string MensajeAlAbrir(const fs::path& p) {
    try {
        Lector r(p);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

inline std::string Fixture(const std::string& nombre) {
    return std::string(QV_FIXTURES_DIR) + "/jpl/" + nombre;
}

// The DE405 fixture (records of 32 days from JD 2451152.5, 1998-12-23, to
// 2452656.5, 2003-01-04), padded with zeros after its records to at least
// minimo bytes: a real ephemeris of a download's size.
inline std::vector<unsigned char> FixtureDE(size_t minimo = 0) {
    std::ifstream f(Fixture("lnxp1999p2002.421"), std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() < minimo) b.resize(minimo, 0);
    return b;
}

template <typename T>
void Poner(std::vector<unsigned char>& b, size_t pos, T v) {
    if (b.size() < pos + sizeof v) b.resize(pos + sizeof v);
    std::memcpy(b.data() + pos, &v, sizeof v);
}

inline void Escribir(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// DE file with every item a straight line per component: items 0..11 have
// NC = 2 and NSUB = 1, and component c of item i has the coefficients
// (10 i + c + base of the record, 1), so the value is that base plus t.
struct TDE {
    double Primero = 2451536.5;
    double Paso = 8;
    int Registros = 3;
    int32_t NCON = 3;
    double AU = 1;
    double EMRAT = 81.3;
    int32_t Items[13][3] = {};
    TDE() {
        int32_t indice = 3;
        for (int i = 0; i < 12; ++i) {
            Items[i][0] = indice;
            Items[i][1] = 2;
            Items[i][2] = 1;
            indice += (i == 11 ? 2 : 3) * 2;
        }
    }
    double Ultimo() const { return Primero + Paso * Registros; }

    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> b(static_cast<size_t>(8144) * (2 + Registros), 0);
        const char titulo[] = "Efemeride sintetica";
        std::memcpy(b.data(), titulo, sizeof titulo);
        Poner(b, 2652, Primero);
        Poner(b, 2660, Ultimo());
        Poner(b, 2668, Paso);
        Poner(b, 2676, NCON);
        Poner(b, 2680, AU);
        Poner(b, 2688, EMRAT);
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 3; ++j) Poner(b, 2696 + (i * 3 + j) * 4, Items[i][j]);
        Poner(b, 2840, int32_t{431});
        for (int j = 0; j < 3; ++j) Poner(b, 2844 + j * 4, Items[12][j]);
        for (int k = 0; k < NCON && k < 1018; ++k) Poner(b, 8144 + k * 8, 1.5 * k);
        for (int r = 0; r < Registros; ++r) {
            const size_t base = static_cast<size_t>(8144) * (2 + r);
            Poner(b, base, Primero + r * Paso);
            Poner(b, base + 8, Primero + (r + 1) * Paso);
            for (int i = 0; i < 12; ++i) {
                if (Items[i][1] != 2 || Items[i][2] != 1 || Items[i][0] < 3 || Items[i][0] > 1000)
                    continue;
                const int comps = i == 11 ? 2 : 3;
                for (int c = 0; c < comps; ++c) {
                    const size_t pos = base + static_cast<size_t>(Items[i][0] - 1 + c * 2) * 8;
                    Poner(b, pos, 100.0 * r + 10.0 * i + c);
                    Poner(b, pos + 8, 1.0);
                }
            }
        }
        return b;
    }
    void Escribir(const fs::path& p) const { Sinteticas::Escribir(p, Bytes()); }
};

// SPK (DAF) file: record 1 the file record, summaries from record 2 on,
// data appended after the summary records.
struct TSegmentoSpk {
    double Inicio, Fin;
    int32_t Objetivo, Centro = 10, Marco = 1, Tipo = 2;
    double Init, Intlen;
    int32_t Rsize;
    std::vector<std::vector<double>> Registros;  // each Rsize words: MID, RADIUS, coefficients
};

struct TSpk {
    std::string Locidw = "DAF/SPK ";
    int32_t ND = 2, NI = 6;
    // Summary records: each a list of segment indices; the chain follows the list order.
    std::vector<std::vector<int>> Resumenes{{}};
    std::vector<TSegmentoSpk> Segmentos;
    bool SinFward = false;
    int BucleHacia = 0;       // NEXT of the last summary record (0: end of chain)
    double NsumForzado = -1;  // NSUM written into the first summary record when >= 0

    std::vector<unsigned char> Bytes() const {
        const int registrosResumen = static_cast<int>(Resumenes.size());
        std::vector<unsigned char> b(static_cast<size_t>(1024) * (1 + registrosResumen), 0);
        std::memcpy(b.data(), Locidw.data(), std::min<size_t>(8, Locidw.size()));
        Poner(b, 8, ND);
        Poner(b, 12, NI);
        Poner(b, 76, int32_t{SinFward ? 0 : 2});
        // Data words after the summary records.
        std::vector<double> palabras;
        const int64_t primeraDatos = static_cast<int64_t>(1 + registrosResumen) * 128 + 1;
        std::vector<std::pair<int32_t, int32_t>> direcciones;
        for (const auto& s : Segmentos) {
            const int32_t ini = static_cast<int32_t>(primeraDatos + palabras.size());
            for (const auto& r : s.Registros) palabras.insert(palabras.end(), r.begin(), r.end());
            palabras.push_back(s.Init);
            palabras.push_back(s.Intlen);
            palabras.push_back(s.Rsize);
            palabras.push_back(static_cast<double>(s.Registros.size()));
            direcciones.emplace_back(ini, static_cast<int32_t>(primeraDatos + palabras.size() - 1));
        }
        for (int r = 0; r < registrosResumen; ++r) {
            const size_t base = static_cast<size_t>(1024) * (1 + r);
            const double next = r + 1 < registrosResumen ? r + 3 : BucleHacia;
            Poner(b, base, next);
            Poner(b, base + 8, r == 0 ? 0.0 : r + 1.0);
            const double nsum =
                r == 0 && NsumForzado >= 0 ? NsumForzado : static_cast<double>(Resumenes[r].size());
            Poner(b, base + 16, nsum);
            for (size_t i = 0; i < Resumenes[r].size(); ++i) {
                const auto& s = Segmentos[static_cast<size_t>(Resumenes[r][i])];
                const auto& d = direcciones[static_cast<size_t>(Resumenes[r][i])];
                const size_t p = base + 24 + i * 40;
                Poner(b, p, s.Inicio);
                Poner(b, p + 8, s.Fin);
                const int32_t enteros[6] = {s.Objetivo, s.Centro, s.Marco,
                                            s.Tipo,     d.first,  d.second};
                for (int k = 0; k < 6; ++k) Poner(b, p + 16 + k * 4, enteros[k]);
            }
        }
        for (size_t i = 0; i < palabras.size(); ++i)
            Poner(b, static_cast<size_t>(primeraDatos - 1 + static_cast<int64_t>(i)) * 8,
                  palabras[i]);
        return b;
    }
    void Escribir(const fs::path& p) const { Sinteticas::Escribir(p, Bytes()); }
};

// A type-2 segment of n records of length intlen from init, RSIZE rsize; the
// coefficient j of coordinate c of record k is 1000 k + 100 c + j.
inline TSegmentoSpk SegmentoLineal(int32_t objetivo, double init, double intlen, int n,
                                   int32_t rsize = 41) {
    TSegmentoSpk s;
    s.Objetivo = objetivo;
    s.Inicio = init;
    s.Fin = init + intlen * n;
    s.Init = init;
    s.Intlen = intlen;
    s.Rsize = rsize;
    const int ncoef = (rsize - 2) / 3;
    for (int k = 0; k < n; ++k) {
        std::vector<double> r(static_cast<size_t>(rsize), 0.0);
        r[0] = init + intlen * (k + 0.5);
        r[1] = intlen / 2;
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < ncoef; ++j)
                r[static_cast<size_t>(2 + c * ncoef + j)] = 1000.0 * k + 100.0 * c + j;
        s.Registros.push_back(r);
    }
    return s;
}

}  // namespace Sinteticas
