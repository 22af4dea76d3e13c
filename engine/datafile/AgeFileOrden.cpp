// Ranks of texts by the user's collation of their lower case, exactly as the
// C library's sort keys (wcsxfrm) order them.
//
// Making the library's key costs a few microseconds a text, and a file of
// 100,000 different names spent most of its first listing there. For
// alphabets without contractions the library's key is, level by level, the
// concatenation of each character's own weights (the last level may number
// the characters it skips), so keys are composed here from the keys of the
// single characters, taken from the library at run time. The composition is
// checked against the library on every pair of the characters met and on a
// sample of the texts; a character that fails is left to the library, and a
// failed sample leaves every text to it.
#include <algorithm>
#include <array>
#include <atomic>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PaginasGrandes.h"
#include "Paralelo.h"
#include "Win1252.h"

#include "AgeFileInterno.h"

namespace AgeFile {
namespace Interno {

namespace {

constexpr wchar_t kSep = L'\1';      // between levels of a key
constexpr size_t kMapa = 0x10000;    // characters handled by the composition
constexpr size_t kParaHilos = 4096;  // distinct texts from which all cores work
// Preparing the composition (every pair of the characters met) costs as much
// as the library's keys of some hundreds of texts: shorter lists take those.
constexpr size_t kParaComponer = 2048;

std::atomic<size_t> ComposicionesUltimas{0};

std::wstring ClaveLibreria(std::wstring_view w) {
    const std::wstring s(w);
    std::wstring clave(4 * s.size() + 16, L'\0');
    size_t n = std::wcsxfrm(clave.data(), s.c_str(), clave.size());
    if (n >= clave.size()) {
        clave.assign(n + 1, L'\0');
        n = std::wcsxfrm(clave.data(), s.c_str(), n + 1);
    }
    clave.resize(n);
    return clave;
}

// A weight in bytes whose order is the weights' order, so that first levels
// compare with memcmp: two bytes below 0xFF00, else 0xFF and four bytes.
template <class Vector>
void CodificarPeso(wchar_t w, Vector& out) {
    const auto v = static_cast<uint32_t>(w);
    if (v < 0xFF00) {
        out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v & 0xFF));
        return;
    }
    out.push_back(static_cast<char>(0xFF));
    for (int d = 24; d >= 0; d -= 8) out.push_back(static_cast<char>(v >> d & 0xFF));
}

// Keys composed from the keys of single characters.
class TCompositor {
public:
    // Prepares the characters whose bits are set (raw, before lower case);
    // false when the library's keys do not have the expected form.
    bool Preparar(const std::vector<uint64_t>& bits) {
        if (!ElegirModelo()) return false;
        indice_.assign(kMapa, 0);
        for (size_t cp = 1; cp < kMapa; ++cp) {
            if (!(bits[cp / 64] >> (cp % 64) & 1)) continue;
            const auto baja = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(cp)));
            if (baja <= 0 || static_cast<size_t>(baja) >= kMapa) continue;
            const uint16_t k = Entrada(baja);
            if (k != 0) indice_[cp] = k;
        }
        // Every pair of the characters met, as the library keys it.
        std::vector<wchar_t> letras;
        for (size_t k = 1; k < car_.size(); ++k) letras.push_back(car_[k].c);
        std::vector<bool> mala(car_.size(), false);
        std::wstring par(2, L'\0'), compuesta;
        for (size_t a = 0; a < letras.size(); ++a)
            for (size_t b = 0; b < letras.size(); ++b) {
                par[0] = letras[a];
                par[1] = letras[b];
                compuesta.clear();
                ComponerBajas(par, compuesta);
                if (compuesta != ClaveLibreria(par)) mala[a + 1] = mala[b + 1] = true;
            }
        for (size_t cp = 1; cp < kMapa; ++cp)
            if (indice_[cp] != 0 && mala[indice_[cp]]) indice_[cp] = 0;
        return true;
    }

    // The first level of the key of utf8; false when a character is not covered.
    template <class Vector>
    bool Primer(std::string_view utf8, Vector& out) const {
        bool ok = true;
        ParaCadaPunto(utf8, [&](char32_t cp) {
            const uint16_t k = cp < kMapa ? indice_[cp] : 0;
            if (k == 0) {
                ok = false;
                return;
            }
            const TCar& e = car_[k];
            out.insert(out.end(), bytes0_.begin() + e.bytes0,
                       bytes0_.begin() + e.bytes0 + e.largoBytes0);
        });
        return ok;
    }

    // The whole key of utf8; false when a character is not covered.
    bool Clave(std::string_view utf8, std::wstring& out) const {
        std::wstring bajas;
        bool ok = true;
        ParaCadaPunto(utf8, [&](char32_t cp) {
            const uint16_t k = cp < kMapa ? indice_[cp] : 0;
            if (k == 0)
                ok = false;
            else
                bajas += car_[k].c;
        });
        if (ok) ComponerBajas(bajas, out);
        return ok;
    }

    size_t Niveles() const { return niveles_; }

private:
    struct TCar {
        wchar_t c = 0;
        std::array<uint32_t, 8> ini{}, largo{};
        uint32_t bytes0 = 0, largoBytes0 = 0;  // the first level in bytes
    };

    // The library's key of one character split by level; false when it has
    // not the form of the model.
    bool Partir(wchar_t c, TCar& e) {
        const std::wstring k = ClaveLibreria(std::wstring_view(&c, 1));
        size_t p = 0;
        e.c = c;
        for (size_t l = 0; l < niveles_; ++l) {
            const bool ultimo = l + 1 == niveles_;
            size_t fin = ultimo ? k.size() : k.find(kSep, p);
            if (fin == std::wstring::npos) fin = k.size();
            size_t ini = p;
            if (ultimo && posicion_ && ini < fin) {
                // One character: its count is always one.
                if (k[ini] != kSep) return false;
                ++ini;
            }
            e.ini[l] = static_cast<uint32_t>(pesos_.size());
            for (size_t i = ini; i < fin; ++i) {
                // Below the last level weights are above the separator, so
                // that a shorter level sorts first.
                if (k[i] == 0 || (!ultimo && k[i] == kSep)) return false;
                pesos_.push_back(k[i]);
            }
            e.largo[l] = static_cast<uint32_t>(fin - ini);
            p = fin < k.size() ? fin + 1 : k.size();
        }
        e.bytes0 = static_cast<uint32_t>(bytes0_.size());
        for (uint32_t j = 0; j < e.largo[0]; ++j) CodificarPeso(pesos_[e.ini[0] + j], bytes0_);
        e.largoBytes0 = static_cast<uint32_t>(bytes0_.size() - e.bytes0);
        return true;
    }

    // The entry of a lowered character, made at its first use; 0 when the
    // library's key of it has not the form of the model.
    uint16_t Entrada(wchar_t c) {
        uint16_t& k = indicePropio_[static_cast<size_t>(c)];
        if (k != 0 || car_.size() >= 0xFFFF) return k;
        TCar e;
        const size_t antes = pesos_.size();
        if (!Partir(c, e)) {
            pesos_.resize(antes);
            return 0;
        }
        car_.push_back(e);
        k = static_cast<uint16_t>(car_.size() - 1);
        return k;
    }

    void ComponerBajas(std::wstring_view bajas, std::wstring& out) const {
        auto car = [this](wchar_t c) -> const TCar& {
            return car_[indicePropio_[static_cast<size_t>(c)]];
        };
        // The library gives an empty text an empty key.
        if (bajas.empty()) return;
        const size_t inicio = out.size();
        for (size_t l = 0; l + 1 < niveles_; ++l) {
            for (const wchar_t c : bajas) {
                const TCar& e = car(c);
                out.append(pesos_.data() + e.ini[l], e.largo[l]);
            }
            out += kSep;
        }
        const size_t l = niveles_ - 1, antes = out.size();
        wchar_t cuenta = 1;
        for (const wchar_t c : bajas) {
            const TCar& e = car(c);
            if (posicion_ && e.largo[l] == 0) {
                ++cuenta;
                continue;
            }
            if (posicion_) out += cuenta;
            out.append(pesos_.data() + e.ini[l], e.largo[l]);
            cuenta = 1;
        }
        // The library leaves out the last separator when the last level is empty.
        if (niveles_ > 1 && out.size() == antes && out.size() - inicio >= 2) out.pop_back();
    }

    // The number of levels and whether the last numbers skipped characters,
    // from the key of one letter, tried on a few texts.
    bool ElegirModelo() {
        const std::wstring a = ClaveLibreria(L"a");
        const auto seps = static_cast<size_t>(std::count(a.begin(), a.end(), kSep));
        const std::pair<size_t, bool> modelos[] = {{seps, true}, {seps + 1, false}};
        static const wchar_t* const pruebas[] = {L"",        L"a",   L"ab",      L"ba",
                                                 L"a b",     L"a-b", L"\u00f1b", L"b\u00f1\u00f1b",
                                                 L"\u00e1a", L"a'",  L"z9"};
        for (const auto& [n, pos] : modelos) {
            if (n == 0 || n > 8) continue;
            niveles_ = n;
            posicion_ = pos;
            car_.assign(1, TCar{});
            pesos_.clear();
            bytes0_.clear();
            indicePropio_.assign(kMapa, 0);
            bool ok = true;
            for (const wchar_t* t : pruebas) {
                std::wstring_view v(t);
                for (const wchar_t c : v)
                    if (Entrada(c) == 0) ok = false;
                if (!ok) break;
                std::wstring compuesta;
                ComponerBajas(v, compuesta);
                if (compuesta != ClaveLibreria(v)) {
                    ok = false;
                    break;
                }
            }
            if (ok) return true;
        }
        return false;
    }

    // Entries by raw character (lower case applied) and by lowered character;
    // 0: not covered.
    std::vector<uint16_t> indice_;
    std::vector<uint16_t> indicePropio_;
    std::vector<TCar> car_;
    std::vector<wchar_t> pesos_;
    std::vector<char> bytes0_;
    size_t niveles_ = 0;
    bool posicion_ = false;
};

}  // namespace

size_t RangosPorTexto(const std::vector<std::string_view>& textos, std::vector<size_t>& rango) {
    const size_t n = textos.size();
    rango.assign(n, 0);
    ComposicionesUltimas = 0;
    if (n == 0) return 0;
    const unsigned hilos = n >= kParaHilos ? Paralelo::HilosDisponibles() : 1;
    // Few pieces, so that each piece's buffer is large enough for large pages.
    const size_t trozos = hilos > 1 ? 2 * static_cast<size_t>(hilos) : 1;
    const auto rangoTrozo = [&](size_t t) {
        return std::pair<size_t, size_t>{t * n / trozos, (t + 1) * n / trozos};
    };

    // The characters met, before lower case.
    std::vector<std::vector<uint64_t>> bitsTrozo(trozos);
    Paralelo::ParaCada(n >= kParaComponer ? trozos : 0, hilos, [&](size_t t) {
        auto& bits = bitsTrozo[t];
        bits.assign(kMapa / 64, 0);
        const auto [a, b] = rangoTrozo(t);
        for (size_t i = a; i < b; ++i)
            ParaCadaPunto(textos[i], [&bits](char32_t cp) {
                if (cp < kMapa) bits[cp / 64] |= uint64_t{1} << (cp % 64);
            });
    });
    std::vector<uint64_t> bits(kMapa / 64, 0);
    for (const auto& bt : bitsTrozo)
        for (size_t k = 0; k < bt.size(); ++k) bits[k] |= bt[k];

    const auto compositor = std::make_unique<TCompositor>();
    bool componer = n >= kParaComponer && compositor->Preparar(bits);
    // A sample of the texts, as a last check of the composition.
    if (componer) {
        std::wstring compuesta;
        for (size_t k = 0; k < std::min<size_t>(n, 64) && componer; ++k) {
            const size_t i = k * n / std::min<size_t>(n, 64);
            compuesta.clear();
            if (compositor->Clave(textos[i], compuesta))
                componer = compuesta == ClaveLibreria(MinusculasLocal(textos[i]));
        }
    }

    // First level of every key (or the whole key from the library), in bytes
    // of the same order, in one buffer per piece of work.
    struct TTrozo {
        std::vector<char, PaginasGrandes::TAsignador<char>> primeros;
        std::vector<std::wstring> libreria;
    };
    std::vector<TTrozo> trozo(trozos);
    // Where each text's first level lies: piece, start, length; the library's
    // key's place in the piece when it is not composed.
    struct TPrimero {
        uint32_t trozo, ini, largo, libreria;
    };
    constexpr uint32_t kSinLibreria = 0xFFFFFFFF;
    std::vector<TPrimero, PaginasGrandes::TAsignador<TPrimero>> primero(n);
    // What the sort moves: the first 16 bytes of the first level as two
    // numbers (zeros after its end), which decide most comparisons alone.
    struct TOrden {
        uint64_t a, b;
        uint32_t i;
    };
    std::vector<TOrden, PaginasGrandes::TAsignador<TOrden>> orden(n);
    const size_t niveles = componer ? compositor->Niveles() : 0;
    Paralelo::ParaCada(trozos, hilos, [&](size_t t) {
        auto& tr = trozo[t];
        const auto [a, b] = rangoTrozo(t);
        tr.primeros.reserve((b - a) * 64);
        for (size_t i = a; i < b; ++i) {
            const size_t ini = tr.primeros.size();
            uint32_t libreria = kSinLibreria;
            if (!componer || !compositor->Primer(textos[i], tr.primeros)) {
                tr.primeros.resize(ini);
                std::wstring clave = ClaveLibreria(MinusculasLocal(textos[i]));
                // With one level the whole key is the first.
                const size_t fin = niveles == 1 || !componer ? clave.size() : clave.find(kSep);
                const size_t largo = fin == std::wstring::npos ? clave.size() : fin;
                for (size_t k = 0; k < largo; ++k) CodificarPeso(clave[k], tr.primeros);
                libreria = static_cast<uint32_t>(tr.libreria.size());
                tr.libreria.push_back(std::move(clave));
            }
            const size_t largo = tr.primeros.size() - ini;
            primero[i] = {static_cast<uint32_t>(t), static_cast<uint32_t>(ini),
                          static_cast<uint32_t>(largo), libreria};
            unsigned char pre[16] = {};
            std::copy_n(tr.primeros.data() + ini, std::min<size_t>(largo, 16), pre);
            uint64_t x = 0, y = 0;
            for (int k = 0; k < 8; ++k) {
                x = x << 8 | pre[k];
                y = y << 8 | pre[8 + k];
            }
            orden[i] = {x, y, static_cast<uint32_t>(i)};
        }
    });

    const auto vista = [&](size_t i) {
        const TPrimero& p = primero[i];
        return std::string_view(trozo[p.trozo].primeros.data() + p.ini, p.largo);
    };
    const auto claveEntera = [&](size_t i, std::wstring& buf) -> const std::wstring& {
        const TPrimero& p = primero[i];
        if (p.libreria != kSinLibreria) return trozo[p.trozo].libreria[p.libreria];
        buf.clear();
        compositor->Clave(textos[i], buf);
        return buf;
    };
    // Equal first levels are rare: the whole keys decide then.
    const auto comparar = [&](const TOrden& x, const TOrden& y) {
        if (x.a != y.a) return x.a < y.a ? -1 : 1;
        if (x.b != y.b) return x.b < y.b ? -1 : 1;
        const int c = vista(x.i).compare(vista(y.i));
        if (c != 0 || !componer) return c;
        thread_local std::wstring bx, by;
        return claveEntera(x.i, bx).compare(claveEntera(y.i, by));
    };
    if (componer) {
        size_t compuestas = 0;
        for (const auto& p : primero) compuestas += p.libreria == kSinLibreria;
        ComposicionesUltimas = compuestas;
    }

    const auto menor = [&](const TOrden& x, const TOrden& y) { return comparar(x, y) < 0; };
    // Sorted in pieces on every core, then merged.
    const size_t partes = hilos > 1 ? hilos : 1;
    std::vector<size_t> corte(partes + 1);
    for (size_t k = 0; k <= partes; ++k) corte[k] = k * n / partes;
    Paralelo::ParaCada(partes, hilos, [&](size_t k) {
        std::sort(orden.begin() + static_cast<std::ptrdiff_t>(corte[k]),
                  orden.begin() + static_cast<std::ptrdiff_t>(corte[k + 1]), menor);
    });
    for (size_t k = 1; k < partes; ++k)
        std::inplace_merge(orden.begin(), orden.begin() + static_cast<std::ptrdiff_t>(corte[k]),
                           orden.begin() + static_cast<std::ptrdiff_t>(corte[k + 1]), menor);

    // Texts with equal keys share a rank.
    size_t r = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && comparar(orden[k - 1], orden[k]) != 0) ++r;
        rango[orden[k].i] = r;
    }
    return r + 1;
}

size_t TextosDeClaveCompuesta() { return ComposicionesUltimas; }

}  // namespace Interno
}  // namespace AgeFile
