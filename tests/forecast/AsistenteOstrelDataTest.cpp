// The assistant's knowledge file: reading rules, the save's layout, the lines
// a save must not lose, and the refused or failed saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/TempProgramFolder.h"
#include "AsistenteOstrelData.h"
#include "AtomicFile.h"

namespace A = AsistenteOstrelData;
namespace fs = std::filesystem;

namespace {

std::string Leido(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the next call reads them. Existing content is replaced.
void Poner(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The knowledge tables live in state shared by the whole process, so each test resets them before
// and after, and the next access reads the file of its own temporary folder.
class AsistenteArchivo : public ::testing::Test {
protected:
    TTempProgramFolder carpeta{"qv_asistente"};
    // Built from the folder above, and members are initialised in the order of their declaration,
    // so the two must not be swapped.
    fs::path ruta = carpeta.Dir() / "AsistenteOstrel.dat";
    void SetUp() override { A::Reset(); }
    void TearDown() override { A::Reset(); }
};

}  // namespace

TEST(AsistenteLeer, ReglasDeLinea) {
    struct Caso {
        const char* nombre;
        std::string bytes;
        size_t planetas, signos, categorias;
        std::string desc;  // Desc of the first record found
    };
    // A record ends at a bare ###, even inside an open block, or at the end of the file, and what
    // was read until then is kept. A line that starts with ### but goes on is skipped. Table names
    // match only in their exact case, and with two TABLA lines the last decides. Descriptions lose
    // the blanks and empty lines at both ends, but not those between lines.
    const Caso casos[] = {
        {"ultimo registro sin ###", "TABLA=Casa\nNOMBRE=1\nDESC_BEGIN\nuno\nDESC_END", 0, 0, 1,
         "uno"},
        {"dos TABLA: vale la ultima", "TABLA=Casa\nNOMBRE=Sol\nTABLA=Planeta\n###\n", 1, 0, 0, ""},
        {"tabla en otras mayusculas", "TABLA=planeta\nNOMBRE=Sol\n###\nTABLA=CASA\n###\n", 0, 0, 0,
         ""},
        {"sin TABLA", "NOMBRE=Sol\n###\n", 0, 0, 0, ""},
        {"### con texto dentro del bloque se salta",
         "TABLA=Casa\nDESC_BEGIN\na\n###x\nb\nDESC_END\n", 0, 0, 1, "a\r\nb"},
        {"### solo cierra el registro con el texto leido",
         "TABLA=Casa\nDESC_BEGIN\na\n###\nTABLA=Casa\n", 0, 0, 2, "a"},
        {"bordes recortados, interiores no",
         "TABLA=Casa\r\nDESC_BEGIN\r\n\r\n  x\r\n\r\n  y \r\n\r\nDESC_END\r\n", 0, 0, 1,
         "x\r\n\r\n  y"},
        {"fin de linea CR solo", "TABLA=Casa\rDESC_BEGIN\ra\rb\rDESC_END\r", 0, 0, 1, "a\r\nb"},
        {"marcas del otro bloque son texto",
         "TABLA=Casa\nDESC_BEGIN\nEMO_BEGIN\nEMO_END\nDESC_END\n", 0, 0, 1, "EMO_BEGIN\r\nEMO_END"},
        {"PlanetaSigno sin emociones",
         "TABLA=PlanetaSigno\nEMO_BEGIN\nz\nEMO_END\nDESC_BEGIN\nd\nDESC_END\n", 0, 1, 0, "d"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = A::Leer(c.bytes);
        EXPECT_EQ(r.Planetas.size(), c.planetas);
        EXPECT_EQ(r.PlanetaSignos.size(), c.signos);
        EXPECT_EQ(r.Categorias.size(), c.categorias);
        // Takes the first record of the first table that has any, so one column serves all three
        // kinds.
        const std::string desc = !r.Planetas.empty()        ? r.Planetas[0].Desc
                                 : !r.PlanetaSignos.empty() ? r.PlanetaSignos[0].Desc
                                 : !r.Categorias.empty()    ? r.Categorias[0].Desc
                                                            : "";
        EXPECT_EQ(desc, c.desc);
    }
}

TEST(AsistenteLeer, CamposYOrden) {
    // A number must fill its whole value: x7 and a 3 after a blank both read as 0, while -12 is
    // accepted. A line is split at its first equals sign, so RIGE keeps a=b. DIGNIDAD is not a
    // field of Planeta and does not reach the record.
    const auto r = A::Leer(
        "TABLA=Planeta\nNOMBRE=J\xFApiter\nORDEN=x7\nRIGE=a=b\nDIGNIDAD=suelta\nEMO_BEGIN\ne\nEMO_"
        "END\n###\n"
        "TABLA=PlanetaSigno\nPLANETA=Sol\nSIGNO=Aries\nORDEN=-12\nDIGNIDAD=Domicilio\n###\n"
        "TABLA=Casa\nNOMBRE=\nORDEN= 3\n###\n");
    ASSERT_EQ(r.Planetas.size(), 1u);
    EXPECT_EQ(r.Planetas[0].Nombre, "Júpiter");
    EXPECT_EQ(r.Planetas[0].Orden, 0);
    EXPECT_EQ(r.Planetas[0].Rige, "a=b");
    EXPECT_EQ(r.Planetas[0].Emo, "e");
    ASSERT_EQ(r.PlanetaSignos.size(), 1u);
    EXPECT_EQ(r.PlanetaSignos[0],
              (A::TAsistentePlanetaSigno{"Sol", "Aries", -12, "Domicilio", ""}));
    ASSERT_EQ(r.Categorias.size(), 1u);
    EXPECT_EQ(r.Categorias[0], (A::TAsistenteCategoria{"Casa", "", 0, ""}));
}

TEST(AsistenteEscribir, FormaDelArchivoYVueltaIdentica) {
    A::TContenido c;
    // The records are filled by position, in the order in which the fields appear in the expected
    // text, with description and emotions last for a planet.
    c.Planetas.push_back({"Sol", 1, "Leo", "Oro", "", "", "l1\r\n\r\nl3", ""});
    c.PlanetaSignos.push_back({"Sol", "Aries", 2, "", "d"});
    c.Categorias.push_back({"Casa", "1", 3, ""});
    // Empty one-line fields of a planet are still written, as COLOR= shows, but an empty DIGNIDAD
    // in PlanetaSigno is left out, and so is a block without text.
    const std::string esperado =
        "### Asistente Astrologico - Sistema Ostrel (guardado desde el editor)\r\n"
        "TABLA=Planeta\r\nNOMBRE=Sol\r\nORDEN=1\r\nRIGE=Leo\r\nMETAL=Oro\r\nCOLOR=\r\nGLANDULA=\r\n"
        "DESC_BEGIN\r\nl1\r\n\r\nl3\r\nDESC_END\r\n###\r\n"
        "TABLA=PlanetaSigno\r\nPLANETA=Sol\r\nSIGNO=Aries\r\nORDEN=2\r\nDESC_BEGIN\r\nd\r\nDESC_"
        "END\r\n###\r\n"
        "TABLA=Casa\r\nNOMBRE=1\r\nORDEN=3\r\n###\r\n";
    const std::string escrito = A::Escribir(c);
    EXPECT_EQ(escrito, esperado);
    // Reading and writing again must give the same bytes, so saving without changes does not alter
    // the file.
    EXPECT_EQ(A::Escribir(A::Leer(escrito)), escrito);
}

TEST(AsistenteEscribir, TextosQueElArchivoNoGuarda) {
    struct Caso {
        const char* nombre;
        A::TAsistentePlaneta p;
    };
    // Each text would come back different: a ### line would end the record or be skipped, an end
    // marker would close its block early, a line break would split a one-line field, and the Greek
    // letter has no byte in Windows-1252. The writer throws instead of storing something else.
    const Caso casos[] = {
        {"linea ###", {"Sol", 1, "", "", "", "", "a\r\n###", ""}},
        {"linea ### con texto", {"Sol", 1, "", "", "", "", "###nota", ""}},
        {"DESC_END en la descripcion", {"Sol", 1, "", "", "", "", "DESC_END\r\nb", ""}},
        {"EMO_END en las emociones", {"Sol", 1, "", "", "", "", "", "x\nEMO_END"}},
        {"salto en un campo de una linea", {"Sol\r\nLuna", 1, "", "", "", "", "", ""}},
        {"caracter fuera del juego", {"Sol", 1, "\u03A9", "", "", "", "", ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        A::TContenido t;
        t.Planetas.push_back(c.p);
        EXPECT_THROW(A::Escribir(t), A::EAsistenteOstrel);
    }
}

// A marker the trimming would expose keeps its blanks, so a file read is
// always a file that saves.
TEST(AsistenteEscribir, RecorteQueDejariaUnaMarca) {
    // Trimming the first description fully would leave a bare ###, which cannot be saved, so only
    // its empty line goes and the indent stays. In the second, DESC_END with a blank after it is
    // text and not the end of the block, and the blank has to survive for the same reason.
    const auto r = A::Leer(
        "TABLA=Casa\nDESC_BEGIN\n\n  ###\nDESC_END\n###\nTABLA=Casa\nDESC_BEGIN\nDESC_END "
        "\nDESC_END\n");
    ASSERT_EQ(r.Categorias.size(), 2u);
    EXPECT_EQ(r.Categorias[0].Desc, "  ###");
    EXPECT_EQ(r.Categorias[1].Desc, "DESC_END ");
    const std::string una = A::Escribir(r);
    EXPECT_EQ(A::Escribir(A::Leer(una)), una);
}

TEST_F(AsistenteArchivo, SinArchivo) {
    EXPECT_EQ(A::NumPlanetas(), 0);
    // With no file the tables are empty and not an error, and an index out of range returns a
    // default record.
    EXPECT_EQ(A::GetPlaneta(0), A::TAsistentePlaneta{});
    A::TAsistenteCategoria g;
    EXPECT_FALSE(A::BuscarCategoria("Casa", "1", g));
    A::AgregarCategoria({"Casa", "1", 1, "texto"});
    A::Guardar();
    // Drops the tables in memory, so the next two checks prove that the save created the file. The
    // lower case name also shows that lookups ignore case, unlike the TABLA lines.
    A::Reset();
    EXPECT_EQ(A::NumCategoria("casa"), 1);
    EXPECT_EQ(A::GetCategoria("Casa", 0).Desc, "texto");
}

TEST_F(AsistenteArchivo, OperacionesDeTablas) {
    // The first record names its table in lower case and is not loaded, which is why one planet is
    // counted and not two.
    Poner(ruta,
          "TABLA=planeta\nNOMBRE=Sol\n###\nTABLA=Planeta\nNOMBRE=Sol\n###\n"
          "TABLA=PlanetaSigno\nPLANETA=Sol\nSIGNO=G\xE9minis\n###\n");
    A::TAsistentePlaneta p;
    EXPECT_TRUE(A::BuscarPlaneta("sol", p));
    EXPECT_EQ(p.Nombre, "Sol");
    EXPECT_EQ(A::NumPlanetas(), 1);
    A::TAsistentePlanetaSigno s;
    EXPECT_TRUE(A::BuscarPlanetaSigno("SOL", "géminis", s));
    EXPECT_FALSE(A::BuscarPlanetaSigno("Sol", "GÉMINIS", s));  // accents match exactly
    // A failed search clears the output record, so the match from the line before does not linger
    // in it.
    EXPECT_EQ(s, A::TAsistentePlanetaSigno{});

    // Adding returns the position within the category, not in the whole list. The list ends up as
    // Casa 1, Elemento, Casa 2, Dignidad, Casa 3, so the third Casa has position 2 in its category
    // but index 4 overall.
    EXPECT_EQ(A::AgregarCategoria({"Casa", "1", 1, ""}), 0);
    A::AgregarCategoria({"Elemento", "Fuego", 1, ""});
    EXPECT_EQ(A::AgregarCategoria({"Casa", "2", 2, ""}), 1);
    A::AgregarCategoria({"Dignidad", "Exilio", 1, ""});
    EXPECT_EQ(A::AgregarCategoria({"Casa", "3", 3, ""}), 2);
    EXPECT_EQ(A::IndiceCategoria("Casa", 2), 4);
    EXPECT_EQ(A::IndiceCategoria("Casa", 3), -1);
    A::SetCategoria("casa", 1, {"Casa", "II", 9, ""});
    EXPECT_EQ(A::GetCategoria("Casa", 1).Nombre, "II");
    // Writing past the end is ignored: it neither extends the table nor throws, as the counts
    // below confirm.
    A::SetCategoria("Casa", 7, {"Casa", "nunca", 0, ""});
    A::SetPlaneta(5, A::TAsistentePlaneta{"nunca", 0, "", "", "", "", "", ""});
    EXPECT_EQ(A::GetCategoria("Casa", 7), A::TAsistenteCategoria{});
    EXPECT_EQ(A::NumCategoria("Casa"), 3);
    EXPECT_EQ(A::NumPlanetas(), 1);
}

// Hand-written text the tables do not hold survives a save, after the
// records, and a reload ignores it as before.
TEST_F(AsistenteArchivo, GuardarNoPierdeLineas) {
    // Gathers what the tables cannot hold: a comment with bytes that Windows-1252 leaves
    // undefined, unknown keys, a misspelt table, and an emotions block in Casa, which has no such
    // field. That block contains a TABLA line that must stay text, and the last record has no
    // closing ###.
    const std::string original =
        "### mis notas \x80\x81\x8D\x8F\x90\x9D\xFF\n"
        "TABLA=Planeta\nNOMBRE=Sol\nORDEN=1\nCLAVE=rara\nSIGNO=suelta\nDESC_BEGIN\nbrilla "
        "\xE1\n###aparte\nDESC_END\n"
        "EMO_BEGIN\nalegr\xED"
        "a\nEMO_END\n###\n"
        "\n"
        "TABLA=Planetas\nNOMBRE=Mal escrito\nDESC_BEGIN\n\ntexto \x9D\nDESC_END\n###\n"
        "TABLA=Casa\nNOMBRE=1\nEMO_BEGIN\nTABLA=Planeta\nEMO_END\nlinea suelta\n###\n"
        "TABLA=Planeta\nNOMBRE=Luna\nORDEN=2\n";
    Poner(ruta, original);
    // Changes one record through the tables, so the save has to combine an edited planet with the
    // lines kept from the file.
    A::TAsistentePlaneta luna = A::GetPlaneta(1);
    luna.Desc = "nueva";
    A::SetPlaneta(1, luna);
    A::Guardar();
    const std::string guardado = Leido(ruta);

    // Matching on raw bytes shows that kept text is not converted on the way, and each line now
    // ends in CR LF although the source had bare line feeds.
    for (const char* linea :
         {"### mis notas \x80\x81\x8D\x8F\x90\x9D\xFF\r\n", "CLAVE=rara\r\n", "SIGNO=suelta\r\n",
          "###aparte\r\n",
          "TABLA=Planetas\r\nNOMBRE=Mal escrito\r\nDESC_BEGIN\r\n\r\ntexto \x9D\r\n",
          "EMO_BEGIN\r\nTABLA=Planeta\r\nEMO_END\r\nlinea suelta\r\n###\r\n", "brilla \xE1\r\n",
          "alegr\xED"
          "a\r\n"})
        EXPECT_NE(guardado.find(linea), std::string::npos) << linea;

    A::Reset();
    // Two planets, not three: the TABLA line kept inside the emotions block did not turn into a
    // record on reload.
    ASSERT_EQ(A::NumPlanetas(), 2);
    EXPECT_EQ(A::GetPlaneta(0).Desc, "brilla á");
    EXPECT_EQ(A::GetPlaneta(0).Emo, "alegría");
    EXPECT_EQ(A::GetPlaneta(1).Desc, "nueva");
    EXPECT_EQ(A::NumCategoria("Casa"), 1);
    // A second save must give the same file, otherwise the kept lines would pile up or move each
    // time.
    A::Guardar();
    EXPECT_EQ(Leido(ruta), guardado);
}

TEST_F(AsistenteArchivo, LecturaFallidaRechazaGuardar) {
    // Two ways for the read to fail while something exists at the path: a folder in place of the
    // file, and a file 11 bytes over the limit, the length of its first line.
    for (const bool carpetaEnLugarDeArchivo : {true, false}) {
        SCOPED_TRACE(carpetaEnLugarDeArchivo ? "carpeta" : "demasiado grande");
        A::Reset();
        // Also removes the folder left by the first pass, which would otherwise block the file of
        // the second.
        fs::remove_all(ruta);
        if (carpetaEnLugarDeArchivo)
            fs::create_directory(ruta);
        else
            Poner(ruta, "TABLA=Casa\n" + std::string(A::LimiteArchivo, 'x'));
        EXPECT_THROW(A::NumPlanetas(), A::EAsistenteOstrel);
        // Only the first access throws; after that the tables act as empty and accept changes.
        EXPECT_EQ(A::NumCategoria("Casa"), 0);  // not read again
        A::AgregarCategoria({"Casa", "1", 1, ""});
        // The save stays refused after a failed read, because it would replace content that never
        // reached the tables. The checks below confirm that the folder or the oversized file is
        // still there.
        EXPECT_THROW(A::Guardar(), A::EAsistenteOstrel);
        EXPECT_EQ(fs::is_directory(ruta), carpetaEnLugarDeArchivo);
        if (!carpetaEnLugarDeArchivo) {
            EXPECT_EQ(fs::file_size(ruta), A::LimiteArchivo + 11);
        }
    }
}

TEST_F(AsistenteArchivo, EscrituraFallidaConservaElCambio) {
    const std::string original = "TABLA=Casa\r\nNOMBRE=1\r\n";
    Poner(ruta, original);
    // This first access loads the file, so the tables hold both records before the save.
    A::AgregarCategoria({"Casa", "2", 2, ""});
    AtomicFile::InjectWriteFailures(1);
    EXPECT_THROW(A::Guardar(), A::EAsistenteOstrel);
    EXPECT_EQ(Leido(ruta), original);
    // The injected failure is used up, and this save succeeds without adding the record again, so
    // the change stayed in memory. The reset then makes the count come from the disk.
    A::Guardar();
    A::Reset();
    EXPECT_EQ(A::NumCategoria("Casa"), 2);
}
