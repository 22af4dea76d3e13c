// The sort of lists by the user's locale: the same order as the C library's
// collation of the lower-cased texts, on many random names.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AgeFileInterno.h"
#include "Win1252.h"

namespace {

// Collation and character classes of one locale while it lives.
class TLocale {
public:
    explicit TLocale(const char* nombre) {
        ok_ = std::setlocale(LC_COLLATE, nombre) && std::setlocale(LC_CTYPE, nombre);
    }
    ~TLocale() {
        std::setlocale(LC_COLLATE, "C");
        std::setlocale(LC_CTYPE, "C");
    }
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

// Names drawn from the letters of Spanish names with their capitals, blanks,
// apostrophes, hyphens, digits and a few rarer letters; some are the same
// name in another case, and a few hold characters far from that alphabet
// (Greek, Chinese, a character beyond the first plane, a stray byte).
std::vector<std::string> NombresAlAzar(size_t n, unsigned semilla) {
    std::u32string alfabeto = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    alfabeto +=
        U"\u00e1\u00e9\u00ed\u00f3\u00fa\u00fc\u00f1\u00c1\u00c9\u00cd\u00d3\u00da\u00dc\u00d1";
    alfabeto += U"     ''--0123456789\u00e7\u00c7\u00e0\u00c0\u00f8\u00d8\u00e6\u00df\u00aa";
    const std::string raros[] = {
        "\xCE\xA9mega", "\xE5\x8C\x97\xE4\xBA\xAC", "Ana \xF0\x9F\x98\x80", "Jos\xFF", "",
        "Persona #12"};
    std::mt19937 azar(semilla);
    std::vector<std::string> r;
    while (r.size() < n) {
        const unsigned tipo = azar() % 50;
        if (tipo == 0) {
            r.push_back(raros[azar() % std::size(raros)]);
            continue;
        }
        if (tipo < 5 && !r.empty()) {
            // An earlier name in capitals where it has small letters.
            std::string t = r[azar() % r.size()];
            for (char& c : t)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            r.push_back(t);
            continue;
        }
        std::string t;
        const size_t largo = 1 + azar() % 24;
        for (size_t k = 0; k < largo; ++k)
            Win1252::AppendUtf8(t, alfabeto[azar() % alfabeto.size()]);
        r.push_back(t);
    }
    return r;
}

class AgeFileOrdenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AgeFileOrdenTest, SortEqualsTheLibraryCollationOfLowerCase) {
    const TLocale locale(GetParam());
    if (!locale.Ok()) GTEST_SKIP() << GetParam() << " is not installed";
    // Below and above the size from which the keys are made on every core
    // (shorter lists take the library's keys one by one).
    for (const size_t n : {3000u, 6000u}) {
        const std::vector<std::string> nombres = NombresAlAzar(n, static_cast<unsigned>(n));
        std::vector<std::string> esperado = nombres;
        std::stable_sort(esperado.begin(), esperado.end(), [](const auto& a, const auto& b) {
            return AgeFile::CompararTextoLocal(a, b) < 0;
        });
        std::vector<std::string> ordenados = nombres;
        AgeFile::OrdenarLista(ordenados);
        size_t primeraDiferencia = 0;
        while (primeraDiferencia < n && ordenados[primeraDiferencia] == esperado[primeraDiferencia])
            ++primeraDiferencia;
        EXPECT_EQ(primeraDiferencia, n)
            << GetParam() << ", " << n << " names: \"" << ordenados[primeraDiferencia]
            << "\" where the library puts \"" << esperado[primeraDiferencia] << "\"";
        // Nearly every key was composed: only the far characters are left to
        // the library one by one.
        EXPECT_GT(AgeFile::Interno::TextosDeClaveCompuesta(), n * 9 / 10) << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, AgeFileOrdenTest, ::testing::Values("es_ES.UTF-8", "C.UTF-8"),
                         [](const auto& info) {
                             return std::string(info.param).substr(0, 1) == "e" ? "es_ES" : "C";
                         });

}  // namespace
