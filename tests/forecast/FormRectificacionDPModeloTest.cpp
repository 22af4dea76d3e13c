// The rectification window's rules, without widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "FormRectificacionDPModelo.h"
#include "NumText.h"

using namespace FormRectificacionDP;

namespace {

class ModeloDP : public ::testing::Test {
protected:
    // The separator outlives a test, and OrbeClaveYFactor ends with the comma set, so each test
    // here starts by putting the point back.
    void SetUp() override { NumText::SetScreenDecimalSeparator('.'); }
    TRectifDPSesion s;
    TRectificacionDPModelo m{&s};

    std::vector<Int32> Ids() const {
        std::vector<Int32> v;
        for (const auto& e : s.Eventos) v.push_back(e.Id);
        return v;
    }
};

// A 1 in sigPlaneta or promPlaneta makes that index a planet, a 0 makes it a cusp. The fixed
// FechaHora, 31000.5, is noon on 14/11/1984, which ResultadoDeGrupo expects to read back.
TCandidatoDP Cand(Byte sigPlaneta, Int32 sig, Byte promPlaneta, Int32 prom, Byte aspecto,
                  bool conversa, Extended orbeMin, Extended darmc) {
    TCandidatoDP c;
    c.SigEsPlaneta = sigPlaneta;
    c.SigIndice = sig;
    c.PromEsPlaneta = promPlaneta;
    c.PromIndice = prom;
    c.Aspecto = aspecto;
    c.Conversa = conversa;
    c.OrbeMin = orbeMin;
    c.DARMC = darmc;
    c.FechaHora = 31000.5;
    c.EventoId = 1;
    return c;
}

}  // namespace

TEST(TextosDP, GradosMinutosSegundos) {
    struct Caso {
        Extended grados;
        const char* texto;
    };
    // Whole turns are dropped before the seconds are rounded, so 725.25 gives 5°15' while
    // 359.99999 rounds up to 360°00'00" and is not wrapped to 0. Rounding also carries: 12.9999 is
    // 12° and 3599.64 seconds, shown as 13°. The last case is 0.1° with binary noise, and cutting
    // instead of rounding could show 5'59".
    const Caso casos[] = {
        {0, "0°00'00\""},
        {0.5L, "0°30'00\""},
        {-30, "330°00'00\""},
        {725.25L, "5°15'00\""},
        {359.99999L, "360°00'00\""},
        {12.9999L, "13°00'00\""},
        {359.9L + 12.0L / 60 - 360, "0°06'00\""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(GradosGMS(c.grados), c.texto) << static_cast<double>(c.grados);
}

TEST(TextosDP, NombresFechasYTextoDeBytes) {
    EXPECT_EQ(NombrePunto(false, 10), "C10");
    EXPECT_EQ(NombrePunto(true, 12), "Fortuna");
    // A planet index with no name falls back to P and the number.
    EXPECT_EQ(NombrePunto(true, 1000), "P1000");
    struct Caso {
        const char* texto;
        bool vale;
    };
    // A date needs exactly three numeric parts that form a real calendar day. Blanks around each
    // part are ignored, and leading zeros are optional.
    const Caso fechas[] = {{"31/02/2020", false}, {"1/2/2020", true},    {" 1 / 2 / 2020 ", true},
                           {"29/02/2021", false}, {"29/02/2020", true},  {"1/2", false},
                           {"a/2/2020", false},   {"1/2/2020/5", false}, {"", false}};
    for (const Caso& c : fechas) {
        double f = 0;
        EXPECT_EQ(LeerFecha(c.texto, f), c.vale) << c.texto;
    }
    double f = 0;
    ASSERT_TRUE(LeerFecha("1/2/2020", f));
    // The day comes first: 1/2/2020 is 1 February, not 2 January.
    EXPECT_EQ(f, DateTimeRtl::EncodeDate(2020, 2, 1));
    // A name read from an older file in Windows-1252 shows its letters.
    EXPECT_EQ(TextoVisible("Jos\xE9"), "José");
    // Text that is already UTF-8 must come through unchanged, not be converted a second time.
    EXPECT_EQ(TextoVisible("José"), "José");
}

TEST_F(ModeloDP, IdsDeEventosNuevos) {
    EXPECT_EQ(m.Agregar("1/1/2000", "A"), "");
    EXPECT_EQ(Ids(), (std::vector<Int32>{1}));
    EXPECT_EQ(m.Quitar(0), "");
    EXPECT_EQ(m.Agregar("1/1/2000", "B"), "");
    EXPECT_EQ(Ids(), (std::vector<Int32>{1}));
    m.Agregar("2/1/2000", "C");
    m.Agregar("3/1/2000", "D");
    m.Quitar(1);
    m.Agregar("4/1/2000", "E");
    // A new Id is one more than the highest in the list. After Id 2 is removed, 1 and 3 remain and
    // E gets 4; counting the events would give a second 3, and filling the gap would reuse 2. An
    // emptied list starts again at 1, as B showed.
    EXPECT_EQ(Ids(), (std::vector<Int32>{1, 3, 4}));
    EXPECT_EQ(m.Agregar("31/02/2020", "X"), "Fecha invalida. Use dd/mm/aaaa.");
    EXPECT_EQ(s.Eventos.size(), 3u);
}

TEST_F(ModeloDP, EdicionYEventosBloqueados) {
    m.Agregar("1/1/2000", "A");
    m.Agregar("2/2/2001", "B");
    std::string fecha, nombre;
    EXPECT_EQ(m.Editar(5, fecha, nombre), "Seleccione un evento de la grilla.");
    // Editar copies the event into the two texts and remembers its index in EditandoIndice. The
    // next Agregar then overwrites that event in place and sets the index back to -1.
    ASSERT_EQ(m.Editar(1, fecha, nombre), "");
    EXPECT_EQ(fecha, "02/02/2001");
    EXPECT_EQ(nombre, "B");
    EXPECT_EQ(m.Agregar("3/3/2003", "B2"), "");
    EXPECT_EQ(s.Eventos[1].Nombre, "B2");
    EXPECT_EQ(s.Eventos[1].Fecha, DateTimeRtl::EncodeDate(2003, 3, 3));
    EXPECT_EQ(m.EditandoIndice, -1);

    // Removing the event being edited ends the edit: the next add appends.
    m.Editar(1, fecha, nombre);
    // The event removed is A, at index 0, while B2 is open at index 1. B2 moves down to 0, so a
    // kept index of 1 would point past the end of the list.
    m.Quitar(0);
    EXPECT_EQ(m.EditandoIndice, -1);

    s.Eventos[0].Bloqueado = true;
    EXPECT_EQ(m.Editar(0, fecha, nombre), TextoEventoBloqueado);
    EXPECT_EQ(m.Quitar(0), TextoEventoBloqueado);
    EXPECT_EQ(s.Eventos.size(), 1u);
    // Locked while its edit was open.
    s.Eventos[0].Bloqueado = false;
    m.Editar(0, fecha, nombre);
    // The lock arrives after Editar has accepted the event, so Agregar has to check it again when
    // saving. The refusal leaves the stored name as it was.
    s.Eventos[0].Bloqueado = true;
    EXPECT_EQ(m.Agregar("1/1/1999", "Z"),
              "El evento ya no se puede editar (bloqueado o eliminado).");
    EXPECT_EQ(s.Eventos[0].Nombre, "B2");
}

TEST_F(ModeloDP, OrbeClaveYFactor) {
    // A comma is read as a decimal mark even while the screen uses the point. Unreadable text sets
    // the orb to 1.0, whereas FijarFactor below keeps the value it had.
    m.FijarOrbe("2,5");
    EXPECT_EQ(s.OrbeGlobal, 2.5L);
    m.FijarOrbe("abc");
    EXPECT_EQ(s.OrbeGlobal, 1.0L);
    m.FijarFactor(" 0.5 ");
    EXPECT_EQ(s.FactorPersonalizado, 0.5L);
    m.FijarFactor("x");
    EXPECT_EQ(s.FactorPersonalizado, 0.5L);
    m.FijarClave(3);
    EXPECT_EQ(s.Clave, 3);
    // ARMC turns 360 degrees in 1440 minutes, 4 minutes a degree, so 1.5 degrees make 6.0 minutes.
    EXPECT_EQ(TextoOrbe(1.5L).substr(0, 58),
              "Orbe 1.50 grados ARMC = 6.0 minutos de tiempo civil.\r\nEqui");
    NumText::SetScreenDecimalSeparator(',');
    EXPECT_EQ(TextoOrbe(1.5L).substr(0, 24), "Orbe 1,50 grados ARMC = ");
}

TEST_F(ModeloDP, FiltrosDeCandidatos) {
    // By |DARMC| the four rank 5, 10, 30, 70, which is the order 2, 1, 0, 3 that the filtered
    // views keep. Candidate 3 has cusp 13, which no cusp filter covers, and the Moon as its
    // promissor, so a planet filter must look at both ends to drop it.
    m.Analisis = {Cand(0, 1, 1, 1, 0, false, 0, 30), Cand(1, 2, 0, 4, 4, true, 3, -10),
                  Cand(1, 3, 1, 5, 9, false, 0.0L, 5), Cand(0, 13, 1, 2, 5, false, 8, -70)};
    TFiltroCandidatos f;
    f.Cuspides.fill(true);
    f.Aspectos.fill(true);
    f.Planetas.fill(true);
    struct Caso {
        const char* nombre;
        std::function<void(TFiltroCandidatos&)> cambio;
        std::vector<Int32> vista;
    };
    // A blank orb means no limit, but unreadable text means 0 and leaves only the exact candidates
    // 2 and 0. A limit of 3 still admits candidate 1, whose orb is 3. Filter slots count from 0
    // and the indices from 1, so Cuspides[0] is C1 and Planetas[1] is the Moon.
    const Caso casos[] = {
        {"sin cambios, por |DARMC|", [](TFiltroCandidatos&) {}, {2, 1, 0, 3}},
        {"orbe vacio", [](TFiltroCandidatos& x) { x.OrbeMax = "  "; }, {2, 1, 0, 3}},
        {"orbe abc = 0", [](TFiltroCandidatos& x) { x.OrbeMax = "abc"; }, {2, 0}},
        {"orbe 3", [](TFiltroCandidatos& x) { x.OrbeMax = "3"; }, {2, 1, 0}},
        {"sin C1", [](TFiltroCandidatos& x) { x.Cuspides[0] = false; }, {2, 1, 3}},
        {"C13 pasa", [](TFiltroCandidatos& x) { x.Cuspides.fill(false); }, {2, 3}},
        {"solo directa", [](TFiltroCandidatos& x) { x.DirConv = 1; }, {2, 0, 3}},
        {"solo conversa", [](TFiltroCandidatos& x) { x.DirConv = 2; }, {1}},
        {"sin 90", [](TFiltroCandidatos& x) { x.Aspectos[4] = false; }, {2, 0, 3}},
        {"sin Luna", [](TFiltroCandidatos& x) { x.Planetas[1] = false; }, {2, 0}},
    };
    for (const Caso& c : casos) {
        // Each case changes its own copy, so no filter carries over to the next.
        TFiltroCandidatos x = f;
        c.cambio(x);
        m.LlenarVista(&x);
        EXPECT_EQ(m.Vista, c.vista) << c.nombre;
    }
    m.LlenarVista(nullptr);
    // Rows count from 1 here: row 1 is Vista[0], which is Analisis[2]. With four candidates, row 5
    // does not exist and nothing is marked.
    EXPECT_TRUE(m.AlternarMarcado(1));
    EXPECT_TRUE(m.Analisis[2].Marcado);
    EXPECT_FALSE(m.AlternarMarcado(5));
    EXPECT_EQ(m.FilasCandidatos()[0][0], "[X]");
    EXPECT_EQ(m.Volcar(), "Candidatos volcados al Consolidado.");
    // Only the marked candidate is copied to the session.
    ASSERT_EQ(s.Candidatos.size(), 1u);
    EXPECT_EQ(s.Candidatos[0].SigIndice, 3);
}

TEST_F(ModeloDP, GruposFuerzaBrutaYMiembros) {
    EXPECT_EQ(m.FuerzaBruta(), "No hay candidatos en el Consolidado.");
    // The DARMC values 0 and 5 lie within 12 minutes of each other, as do 100 and 104, while 95
    // separates the two pairs. That makes two groups, and the second run replaces them instead of
    // adding two more.
    s.Candidatos = {Cand(0, 1, 1, 1, 0, false, 0, 0), Cand(0, 2, 1, 1, 0, false, 0, 5),
                    Cand(0, 3, 1, 1, 0, false, 0, 100), Cand(0, 4, 1, 1, 0, false, 0, 104)};
    EXPECT_EQ(m.FuerzaBruta(), "Fuerza Bruta: 2 grupos formados (umbral 12').");
    EXPECT_EQ(m.FuerzaBruta(), "Fuerza Bruta: 2 grupos formados (umbral 12').");
    ASSERT_EQ(s.Grupos.size(), 2u);
    EXPECT_EQ(s.Etapa, 3);

    // The first two arguments are positions from 0, but the target is a group Id, counted from 1.
    // Moving a member to its own group puts it last, so candidate 1 now follows candidate 2.
    EXPECT_EQ(m.MoverAGrupo(0, 0, "1"), "");
    EXPECT_EQ(s.Grupos[0].Candidatos.back().SigIndice, 1);
    EXPECT_EQ(s.Grupos[0].Candidatos.front().SigIndice, 2);
    for (const char* malo : {"0", "3", "x", ""})
        EXPECT_EQ(m.MoverAGrupo(0, 0, malo), "Id de grupo destino invalido.") << malo;
    EXPECT_EQ(m.MoverAGrupo(0, 1, " 2 "), "");
    EXPECT_EQ(s.Grupos[0].Candidatos.size(), 1u);
    EXPECT_EQ(s.Grupos[1].Candidatos.size(), 3u);

    // The flags say which members stay enabled, so the false in the middle disables member 1 and
    // the others stay in use.
    EXPECT_EQ(m.AplicarInhabilitar(1, {true, false, true}),
              "Estado de inhabilitacion aplicado al grupo.");
    EXPECT_TRUE(s.Grupos[1].Candidatos[1].Inhabilitado);
    EXPECT_FALSE(s.Grupos[1].Candidatos[0].Inhabilitado);
    m.BorrarMiembro(1, 0);
    EXPECT_EQ(s.Grupos[1].Candidatos.size(), 2u);

    // The groups hold their own candidates: the moves and the deletion above left all four in the
    // session list. Dropping positions 0 and 2 leaves those with SigIndice 2 and 4.
    m.BorrarSeleccionadas({true, false, true, false});
    ASSERT_EQ(s.Candidatos.size(), 2u);
    EXPECT_EQ(s.Candidatos[1].SigIndice, 4);
}

TEST_F(ModeloDP, ResultadoDeGrupo) {
    std::string texto;
    std::vector<Fila> filas;
    EXPECT_EQ(m.CalcularResultado(0, texto, filas),
              "Seleccione un grupo en la pestania Consolidado / Grupos.");
    // The corrected ARMC passes a full turn: 359.9 plus 12 minutes of arc, 0.2 degrees, is 360.1,
    // which must be shown as 0.1 degrees or 0°06'00".
    s.Natal.ARMC = 359.9;
    TDPPCGrupo g;
    g.Id = 1;
    g.DARMCMedio = 12;
    g.FechaHoraMedia = DateTimeRtl::EncodeDateTime(1975, 6, 14, 15, 20, 0, 0);
    g.Candidatos = {Cand(1, 1, 0, 10, 0, true, 0, 11.5L)};
    s.Grupos = {g};
    EXPECT_EQ(m.CalcularResultado(0, texto, filas), "");
    EXPECT_NE(texto.find("ARMC rectificada: 0°06'00\"  (0.1000 grados)   (correccion media "
                         "12.00' de arco)"),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("Hora natal rectificada (GMT): 14/06/1975 15:20:00"), std::string::npos);
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0],
              (Fila{"Sol", "C10", "0° Conjuncion", "Conversa", "11.5", "14/11/1984 12:00:00"}));
    EXPECT_EQ(s.Etapa, 4);
    EXPECT_EQ(TextoHoraLista(g.FechaHoraMedia),
              "La hora rectificada (14/06/1975 15:20:00 GMT) esta lista. La aplicacion a la carta "
              "se cablea desde el menu principal.");
}

class ModeloDPCarta : public ModeloDP {
protected:
    void SetUp() override {
        // This SetUp replaces the base one, so the base has to be called by hand or the decimal
        // point would not be restored.
        ModeloDP::SetUp();
        CalcAstrol::CalcularCartaB(
            CartasDP::Natal(DateTimeRtl::EncodeDateTime(1975, 6, 14, 15, 20, 0, 0)), s.Natal);
    }
};

TEST_F(ModeloDPCarta, GenerarConOrbeGlobal) {
    m.Agregar("10/5/2001", "Nacimiento de hijo.");
    m.Agregar("10/5/2005", "Palabras sin catalogo");
    const auto todos = CartasDP::Todos();
    EXPECT_EQ(m.Generar(-1, todos, false, true, "", "1.0"), "Elija un evento.");
    // Each refusal must leave the session as it was: the event unlocked and the analysis empty, as
    // checked below.
    EXPECT_EQ(m.Generar(0, {}, false, true, "", "1.0"), TextoMarqueAspecto);
    EXPECT_EQ(m.Generar(1, todos, true, true, "", "1.0").substr(0, 45),
              "No se pudo mapear el evento al catalogo Marr.");
    EXPECT_FALSE(s.Eventos[1].Bloqueado);
    EXPECT_TRUE(m.Analisis.empty());

    EXPECT_EQ(m.Generar(0, todos, false, true, "", "1.0"), "");
    ASSERT_FALSE(m.Analisis.empty());
    // DARMC is in minutes of arc, so 60 is the one-degree orb.
    for (const TCandidatoDP& c : m.Analisis) EXPECT_LE(std::fabs(c.DARMC), 60.0L);
    EXPECT_TRUE(s.Eventos[0].Bloqueado);
    EXPECT_EQ(m.Vista.size(), m.Analisis.size());
    // The count is taken now because the next Generar replaces the analysis.
    const size_t sinMarr = m.Analisis.size();

    // The catalogue's masks keep a subset.
    s.Eventos[0].Bloqueado = false;
    EXPECT_EQ(m.Generar(0, todos, true, false, "", "1.0"), "");
    EXPECT_LT(m.Analisis.size(), sinMarr);
}

TEST_F(ModeloDPCarta, BarridoResumenYOrden) {
    std::string resumen;
    const auto todos = CartasDP::Todos();
    EXPECT_EQ(m.Barrer(todos, "15", true, resumen),
              "Cargue eventos en la pestania Eventos primero.");
    m.Agregar("10/5/2001", "Nacimiento de hijo.");
    m.Agregar("10/5/2005", "Palabras sin catalogo");
    EXPECT_EQ(m.Barrer({}, "15", true, resumen), TextoMarqueAspecto);
    // An unreadable step falls back to 15 minutes, which gives 1440/15 = 96 possible times in a
    // day. The event without a signature is named in the summary and left out; it does not stop
    // the sweep.
    const std::string r = m.Barrer(todos, "abc", true, resumen);
    EXPECT_NE(resumen.find("1 de 2 eventos con firma Marr usados en el barrido."),
              std::string::npos);
    EXPECT_NE(resumen.find("(de 1440/15 posibles)."), std::string::npos) << resumen;
    EXPECT_NE(resumen.find("\r\nSIN firma en el catalogo (excluidos del barrido): Palabras sin "
                           "catalogo"),
              std::string::npos);
    ASSERT_EQ(r, "") << "the fixture's chart has typical directions";
    for (size_t i = 1; i < m.Barrido.size(); ++i)
        EXPECT_GE(m.Barrido[i - 1].Score, m.Barrido[i].Score);
    EXPECT_EQ(m.EncabezadosBarrido()[6], "Score v");
    // Choosing a new column sorts it ascending, marked ^, and choosing it again turns it round,
    // marked v. The sweep itself arrives sorted by score, highest first.
    m.OrdenarBarrido(0);
    EXPECT_EQ(m.EncabezadosBarrido()[0], "Hora (GMT) ^");
    for (size_t i = 1; i < m.Barrido.size(); ++i)
        EXPECT_LE(m.Barrido[i - 1].FechaHora, m.Barrido[i].FechaHora);
    m.OrdenarBarrido(0);
    EXPECT_EQ(m.EncabezadosBarrido()[0], "Hora (GMT) v");
    EXPECT_GE(m.Barrido.front().FechaHora, m.Barrido.back().FechaHora);
}
