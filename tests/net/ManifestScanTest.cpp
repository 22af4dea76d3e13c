// The manifest scanners and the size text: escapes, digit runs and the
// thresholds of the units.
#include <gtest/gtest.h>

#include "FileDownload.h"
#include "ManifestScan.h"

namespace {

TEST(ManifestScanTest, CursorScannerReadsValuesInOrder) {
    const std::string t =
        R"({"files": [ {"name" :	"a\/b\\c\"d", "bytes": 12abc, "x": "\u00e9"}]})";
    size_t pos = ManifestScan::PosDesde("\"name\"", t, 1);
    ASSERT_GT(pos, 0u);
    ASSERT_TRUE(ManifestScan::SaltarDosPuntos(pos, t));
    EXPECT_EQ(t[pos - 1], '"');
    EXPECT_EQ(ManifestScan::LeerCadenaJson(t, pos), "a/b\\c\"d");
    pos = ManifestScan::PosDesde("\"bytes\"", t, pos);
    ASSERT_TRUE(ManifestScan::SaltarDosPuntos(pos, t));
    EXPECT_EQ(ManifestScan::LeerEnteroJson(t, pos), 12);
    pos = ManifestScan::PosDesde("\"x\"", t, pos);
    ASSERT_TRUE(ManifestScan::SaltarDosPuntos(pos, t));
    EXPECT_EQ(ManifestScan::LeerCadenaJson(t, pos), "u00e9");
    // Past the end or missing: none.
    EXPECT_EQ(ManifestScan::PosDesde("\"name\"", t, t.size() + 1), 0u);
    EXPECT_EQ(ManifestScan::PosDesde("\"url\"", t, 0), 0u);
    size_t fin = t.size();
    EXPECT_FALSE(ManifestScan::SaltarDosPuntos(fin, t));
}

TEST(ManifestScanTest, IntegersOfBothScanners) {
    const struct {
        const char* texto;
        int64_t cursor;  // LeerEnteroJson from the start
        int64_t clave;   // EnteroJson of "n" with default 7
    } casos[] = {
        {R"({"n": 12abc})", 12, 12},
        {R"({"n": 99999999999999999999})", 0, 7},
        {R"({"n": 9223372036854775807})", INT64_MAX, INT64_MAX},
        {R"({"n": -5})", 0, 7},
        {R"({"n": "x"})", 0, 7},
        {R"({"m": 3})", 3, 7},
    };
    for (const auto& c : casos) {
        size_t pos = 1;
        EXPECT_EQ(ManifestScan::LeerEnteroJson(c.texto, pos), c.cursor) << c.texto;
        EXPECT_EQ(ManifestScan::EnteroJson(c.texto, "n", 7), c.clave) << c.texto;
    }
}

TEST(ManifestScanTest, KeyScannerUndoesOnlyThreeEscapes) {
    const struct {
        const char* texto;
        const char* valor;
    } casos[] = {
        {R"({"url": "https:\/\/h\/a\\b"})", "https://h/a\\b"},
        {R"({"v":"\u00e9 \"q\""})", "\\u00e9 \"q\""},
        {R"({"v": 12})", ""},
        {R"({"x": "v"})", ""},
        {R"({"v" "sin dos puntos"})", ""},
        {R"({"v": "sin cierre)", "sin cierre"},
    };
    for (const auto& c : casos) {
        const char* clave = std::string(c.texto).find("\"url\"") != std::string::npos ? "url" : "v";
        EXPECT_EQ(ManifestScan::CadenaJson(c.texto, clave), c.valor) << c.texto;
    }
}

TEST(ManifestScanTest, SizeText) {
    const struct {
        int64_t tam;
        char sep;
        const char* texto;
    } casos[] = {
        {0, ',', "?"},
        {-1, ',', "?"},
        {1023, ',', "1023 B"},
        {1536, ',', "1 KB"},
        {1048575, ',', "1023 KB"},
        {1572864, ',', "1,5 MB"},
        {1572864, '.', "1.5 MB"},
        {52428800, ',', "50,0 MB"},
        // Large sizes in the unit that keeps the figure readable.
        {1073689395, ',', "1023,9 MB"},
        {1073731348, ',', "1,0 GB"},  // would round to 1024,0 MB
        {2791728742, ',', "2,6 GB"},
        {1000000000000000, ',', "909,5 TB"},
        {INT64_MAX, '.', "8.0 EB"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FileDownload::FormatearTamano(c.tam, c.sep), c.texto) << c.tam;
}

}  // namespace
