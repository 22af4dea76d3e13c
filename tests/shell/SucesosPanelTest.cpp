// The event panel controller on a fake page, a fake clock and a fake main
// window: the throttle, the carries, the hour form, the recalculation and its
// dispatch, the explicit transit, the events list, the place side against a
// small data file, and the panel kept in the settings file. Then the page
// itself on the main window, offscreen, by name.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>

#include "../chartedit/CartasFixture.h"
#include "CalcAstrol.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "FakeWeb.h"
#include "HistoricoTime.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "../support/FakeFormMain.h"
#include "MainForm_Sucesos.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "ShellFixtures.h"
#include "SpinEdit.h"
#include "TextUtil.h"
#include "TimezoneOnline.h"
#include "VigiaEspera.h"

namespace {

namespace fs = std::filesystem;
using MainForm_Sucesos::TControl;
using MainForm_Sucesos::TModo;

// The other button of a two-way choice, in both directions. A control outside the four pairs gives
// Ninguno, which lets Marcar use the result without a check: it then clears a mark under Ninguno
// that stands for no control.
TControl Pareja(TControl c) {
    switch (c) {
        case TControl::rbAM: return TControl::rbPM;
        case TControl::rbPM: return TControl::rbAM;
        case TControl::rb12h: return TControl::rb24h;
        case TControl::rb24h: return TControl::rb12h;
        case TControl::rbLatN: return TControl::rbLatS;
        case TControl::rbLatS: return TControl::rbLatN;
        case TControl::rbLonE: return TControl::rbLonW;
        case TControl::rbLonW: return TControl::rbLonE;
        default: return TControl::Ninguno;
    }
}

// The page as plain values.
class TVistaFalsa : public MainForm_Sucesos::TVistaSucesos {
public:
    // A control missing from these maps still has a reading: empty text, not marked, no items,
    // index -1. Tests also write straight into the maps, which changes the page without the
    // controller hearing of it.
    std::map<TControl, std::string> Textos;
    std::map<TControl, bool> Marcas;
    std::map<TControl, std::vector<std::string>> Listas;
    std::map<TControl, int> Indices;
    // The date is kept as raw text and a month number, outside Textos, so that a test can leave
    // the year blank or put in a day that the month does not have.
    std::string Dia = "17", Anio = "2026";
    int Mes = 12;
    bool AMPMVisible = true;
    // Depth of nested suppression, not a flag: it goes up with Suprimir(true) and down with
    // Suprimir(false). Anything but 0 after an operation means that the controller left a
    // suppression open or closed one too many.
    int Supresion = 0;
    bool HoraEn24 = false;

    // The page starts as a complete, readable panel: 12 AM in the 12-hour form on 17.12.2026, zone
    // 0 and coordinates 0 on the north and west sides. A test therefore sets up just the fields it
    // is about.
    TVistaFalsa() {
        for (TControl c : {TControl::seHora, TControl::seMin, TControl::seSeg, TControl::seMS,
                           TControl::seLatDeg, TControl::seLatMin, TControl::seLatSeg,
                           TControl::seLatMSec, TControl::seLonDeg, TControl::seLonMin,
                           TControl::seLonSeg, TControl::seLonMSec, TControl::seTZGra,
                           TControl::seTZMin})
            Textos[c] = "0";
        Textos[TControl::seHora] = "12";
        for (TControl c : {TControl::rbAM, TControl::rb12h, TControl::rbLatN, TControl::rbLonW})
            Marcar(c);
    }

    bool Existe(TControl) const override { return true; }
    std::string Texto(TControl c) const override {
        auto it = Textos.find(c);
        return it == Textos.end() ? "" : it->second;
    }
    // The one writer that can be made to fail. With Fallar set it throws before storing, which
    // breaks off a controller operation halfway; tests that assign to Textos directly are not
    // affected.
    void SetTexto(TControl c, const std::string& t) override {
        if (Fallar) throw std::runtime_error("sin control");
        Textos[c] = t;
    }
    bool Marcado(TControl c) const override {
        auto it = Marcas.find(c);
        return it != Marcas.end() && it->second;
    }
    // Keeps a pair exclusive, as grouped radio buttons are: marking rbPM clears rbAM. No click is
    // reported, so a test calls the controller's handler itself afterwards.
    void Marcar(TControl c) override {
        Marcas[c] = true;
        Marcas[Pareja(c)] = false;
    }
    void MostrarAMPM(bool v) override { AMPMVisible = v; }
    bool AnioEnBlanco() const override { return TextUtil::Trim(Anio).empty(); }
    // Accepts years 1 to 9999 and a day that exists in that month. The month is checked before
    // DaysInMonth is asked, so that function gets a month from 1 to 12. On failure the three
    // outputs are 0: 31 February 2020 fails because that month has 29 days.
    bool LeerFecha(int& y, int& m, int& d) const override {
        int32_t yy = 0, dd = 0;
        if (!NumText::TryParseInt32(Anio, yy) || !NumText::TryParseInt32(Dia, dd) || yy < 1 ||
            yy > 9999 || Mes < 1 || Mes > 12 || dd < 1 || dd > DateTimeRtl::DaysInMonth(yy, Mes)) {
            y = m = d = 0;
            return false;
        }
        y = yy;
        m = Mes;
        d = dd;
        return true;
    }
    bool LeerFechaEra(int& y, int& m, int& d) override { return LeerFecha(y, m, d); }
    void EscribirFecha(int y, int m, int d) override {
        Anio = std::to_string(y);
        Mes = m;
        Dia = std::to_string(d);
    }
    std::string FechaTexto() const override {
        int y, m, d;
        if (!LeerFecha(y, m, d)) return "";
        return SucesosCalc::FormatearFecha(y, m, d);
    }
    // Text that does not parse leaves the date as it was.
    void FechaDesdeTexto(const std::string& t) override {
        Int32 y, m, d;
        if (SucesosCalc::LeerFechaDMA(t, y, m, d)) EscribirFecha(y, m, d);
    }
    // Replaces an unreadable date by a fixed day instead of the computer's date, which keeps
    // results the same whenever the tests run.
    void AsegurarFechaValida() override {
        int y, m, d;
        if (!LeerFecha(y, m, d)) EscribirFecha(2026, 12, 17);
    }
    void PrepararFecha() override {}
    void RefrescarRangoAnio() override {}
    std::vector<std::string> Items(TControl c) const override {
        auto it = Listas.find(c);
        return it == Listas.end() ? std::vector<std::string>{} : it->second;
    }
    // Filling a list drops its selection, even if the same items are put back. The index has to be
    // set after the items.
    void SetItems(TControl c, const std::vector<std::string>& items) override {
        Listas[c] = items;
        Indices[c] = -1;
    }
    int Indice(TControl c) const override {
        auto it = Indices.find(c);
        return it == Indices.end() ? -1 : it->second;
    }
    // An index past the end becomes -1, no selection, so TextoLista can index the items after
    // testing for a negative value alone. For a list of two items, 2 gives -1.
    void SetIndice(TControl c, int i) override {
        Indices[c] = i < static_cast<int>(Items(c).size()) ? i : -1;
    }
    std::string TextoLista(TControl c) const override {
        const int i = Indice(c);
        return i < 0 ? "" : Items(c)[i];
    }
    void EnlazarHora(bool modo24) override { HoraEn24 = modo24; }
    void EnlazarLugar() override {}
    void SincronizarEnlaces() override {}
    void Suprimir(bool s) override { Supresion += s ? 1 : -1; }
    void EnvolverPorTag(TControl) override {}
    void Conectar(TSucesosPanelGlue&) override {}
    bool Fallar = false;

    // Writes the local date and the 24-hour time.
    void Poner(int y, int mo, int d, int h, int mi, int s = 0) {
        // Writes the stored values directly, so Fallar does not stop it and no recalculation
        // starts. AM, PM and the hour form are left alone: an hour such as 17 needs the 24-hour
        // form to be applied first.
        EscribirFecha(y, mo, d);
        Textos[TControl::seHora] = std::to_string(h);
        Textos[TControl::seMin] = std::to_string(mi);
        Textos[TControl::seSeg] = std::to_string(s);
        Textos[TControl::seMS] = "0";
    }
    // The panel as one comparable string. Time fields come as their raw text with no padding, so
    // 11:00:00 reads "11:0:0", and milliseconds are left out. AM or PM is added unless rb24h is
    // marked, and an invalid date gives "?".
    std::string Mostrado() const {
        int y, m, d;
        if (!LeerFecha(y, m, d)) return "?";
        std::string r = SucesosCalc::FormatearFecha(y, m, d) + " " + Texto(TControl::seHora) +
                        ":" + Texto(TControl::seMin) + ":" + Texto(TControl::seSeg);
        if (!Marcado(TControl::rb24h)) r += Marcado(TControl::rbPM) ? " PM" : " AM";
        return r;
    }
};

// A clock that moves only when a test advances it, so the throttle's interval can be tried to the
// millisecond without waiting.
class TRelojFalso : public MainForm_Sucesos::TRelojSucesos {
public:
    uint32_t Ahora = 1000;
    bool Armado = false;
    uint32_t Vence = 0;
    uint32_t Ticks() const override { return Ahora; }
    // Arming again replaces the due time instead of adding a second timer.
    void Armar(int ms) override {
        Armado = true;
        Vence = Ahora + ms;
    }
    void Matar() override { Armado = false; }
    void Avanzar(uint32_t ms, TSucesosPanelGlue& g) {
        Ahora += ms;
        // Fires at most once per call, however far the clock moved, and leaves Armado set.
        // Disarming is the controller's part, through Matar, which is why tests can check Armado
        // after a run.
        if (Armado && Ahora >= Vence) g.TimerFired();
    }
};

// The window's reads from TFakeFormMain's fields; the rest counted or recorded.
class THostFalso : public MainForm_Sucesos::THostSucesos, public TFakeFormMain {
public:
    // Starts with an active chart, because without one an edit recalculates nothing. Tests of that
    // case clear CartaActiva.
    THostFalso() {
        CartaActiva = true;
        Carta.Radix.Planetas.resize(13);
    }
    int AjustesGuardados = 0;
    std::string Ajustes;
    double Utc = 0;
    // Two different counts: Calculos for casts of the event chart, Recalculos for recasts of the
    // active chart that depends on it. MoverSuceso without a change to announce raises just the
    // first.
    int Calculos = 0, Recalculos = 0;
    TModo Activo = TModo::Ninguno;
    // Kept as lists and not as counts, so a test can check both what was asked of the window and
    // in which order.
    std::vector<TModo> Refrescos;
    std::vector<TCambioSesion> Cambios;
    std::vector<std::string> Pasos;
    bool SigueTabla = false, TablaEnPantalla = false;
    std::vector<std::string> Mensajes, Informaciones;
    int Transitos = 0;
    bool ZonaOk = false;
    double Zona = 0;
    std::string Fuente = "GeoNames", MensajeZona;
    int Consultas = 0;
    std::string PaisNuevo, LugarNuevo;
    bool LugarAceptado = true;

    void SetAjustesGeneralesYGuardar(bool h, bool p) override {
        Hora24 = h;
        PM = p;
        ++AjustesGuardados;
    }
    std::string RutaAjustes() const override { return Ajustes; }
    double AhoraUTC() const override { return Utc; }
    // Local time equals universal time here, so the zone of the computer running the tests cannot
    // alter a result.
    double AhoraLocal() const override { return Utc; }
    // Stores the event without touching Calculos. This lets a test tell an event that was merely
    // placed, as after a place change in a return mode, from one that was cast.
    void FijarSuceso(double m, double la, double lo) override {
        MomentoSuceso = m;
        LatitudSuceso = la;
        LongitudSuceso = lo;
        SucesoCalculado = true;
    }
    void RecalcularCartaActivaEnSuceso() override { ++Recalculos; }
    // Calculos counts the event chart's casts.
    void MoverSuceso(double m, double la, double lo, std::optional<TCambioSesion> c) override {
        // The order matters to whoever is told: the event is stored first, then the active chart
        // is recast on it, and the change is announced last. With no change given it stops after
        // the cast and nobody is told.
        FijarSuceso(m, la, lo);
        ++Calculos;
        if (!c) return;
        RecalcularCartaActivaEnSuceso();
        AvisarCambio(*c);
    }
    void AvisarCambio(TCambioSesion c) override { Cambios.push_back(c); }
    // The place comes from the chart and the moment from the second argument; the third is
    // ignored. It does not raise Calculos.
    void ColocarRetorno(const TCartaData& c, double m, double) override {
        FijarSuceso(m, c.Latitud, c.Longitud);
        Pasos.push_back("ColocarRetorno");
    }
    void InvalidarCacheSuceso() override { Pasos.push_back("InvalidarCacheSuceso"); }
    void InvalidarCacheCartaActiva() override { Pasos.push_back("InvalidarCacheCartaActiva"); }
    TModo ModoActivo() const override { return Activo; }
    void RefrescarModo(TModo m) override { Refrescos.push_back(m); }
    void LimpiarModos() override {
        Activo = TModo::Ninguno;
        Pasos.push_back("LimpiarModos");
    }
    void ReiniciarRetornos() override { Pasos.push_back("ReiniciarRetornos"); }
    bool TablaVectoresSigueSuceso() const override { return SigueTabla; }
    bool TablaVectoresEnPantalla() const override { return TablaEnPantalla; }
    int GetPaginaInfo() const override { return 0; }
    void SetPaginaInfo(int) override {}
    void MostrarTransitoEnRuedaExterna() override { ++Transitos; }
    void Mensaje(const std::string& t) override { Mensajes.push_back(t); }
    void Informacion(const std::string& t) override { Informaciones.push_back(t); }
    void CursorEspera(bool) override {}
    void AbrirEventos(const std::string&, Int32, MainForm_Sucesos::TOnEstadoPanel,
                      MainForm_Sucesos::TOnEvento) override {}
    void AbrirMapa(double, double, MainForm_Sucesos::TOnLugarMapa) override {}
    // An empty PaisNuevo or LugarNuevo keeps what the controller proposed, as a user who accepts
    // the dialog unchanged. LugarAceptado set to false stands for a cancelled dialog.
    bool PedirLugarNuevo(std::string& pais, std::string& lugar, double) override {
        if (!PaisNuevo.empty()) pais = PaisNuevo;
        if (!LugarNuevo.empty()) lugar = LugarNuevo;
        return LugarAceptado;
    }
    void ReverseGeocode(std::string& t, std::string& p, std::string& l, double, double) override {
        t = p = l = "";
    }
    // The outputs are filled even when the look-up reports failure, so the return value is what
    // tells the controller whether the offset may be used.
    bool LookupUtcOffset(double& h, std::string& id, std::string& f, double, double, double,
                         std::string& m) override {
        ++Consultas;
        h = Zona;
        id = "Europe/Madrid";
        f = Fuente;
        m = MensajeZona;
        return ZonaOk;
    }
};

// The controller with its fakes and a real small data file. SetUp does not attach it, so the panel
// has no hour form applied and no countries listed until a test calls ApplyHourMode or
// FillCountries.
class SucesosPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        carpeta_ = CarpetaTemporal("sucesos");
        host_.ArchivoDatos = archivo_.Ruta().string();
        host_.Ajustes = (carpeta_ / "Quorvalind.ini").string();
        // The fake present, 17.12.2026 10:30:15 universal time. Expected strings are worked out
        // from it: with zone +2 the panel reads 12:30:15.
        host_.Utc = DateTimeRtl::EncodeDate(2026, 12, 17) + DateTimeRtl::EncodeTime(10, 30, 15, 0);
    }
    void TearDown() override { fs::remove_all(carpeta_); }

    // The moment for a date and time taken as universal time. Note that the time of day is the
    // first argument of CombinarFechaHora and the date the second.
    double UT(int y, int mo, int d, int h, int mi, int s = 0) const {
        return HistoricoTime::CombinarFechaHora(DateTimeRtl::EncodeTime(h, mi, s, 0),
                                                DateTimeRtl::EncodeDate(y, mo, d));
    }
    // Selects by text without notifying the controller; the test then calls the matching handler,
    // such as CountryChanged. A text that is not in the list leaves the selection unchanged.
    void Elegir(TControl lista, const std::string& texto) {
        const auto items = vista_.Items(lista);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == texto) vista_.SetIndice(lista, static_cast<int>(i));
    }

    fs::path carpeta_;
    TArchivoCartas archivo_{"sucesos_panel"};
    TVistaFalsa vista_;
    TRelojFalso reloj_;
    THostFalso host_;
    // Declared last because it holds references to the members above: they are built before it and
    // destroyed after it. The fake host is passed twice, once for each of the two interfaces it
    // implements.
    TSucesosPanelGlue glue_{host_, host_, vista_, reloj_};
};

// ---------------------------------------------------------------------------
// Throttle and carries

TEST_F(SucesosPanelTest, MinuteEditsWithinTheIntervalRunOnceOnTheLastValue) {
    // Twenty edits, 4 ms apart, bring the clock to 80 ms after the first one.
    host_.Hora24 = true;
    glue_.ApplyHourMode();
    vista_.Poner(2026, 6, 1, 10, 0);
    for (int i = 1; i <= 20; ++i) {
        vista_.Textos[TControl::seMin] = std::to_string(i);
        glue_.ControlChanged(TControl::seMin);
        reloj_.Avanzar(4, glue_);
    }
    EXPECT_EQ(host_.Calculos, 0);  // 80 ms after the first change
    // At 85 ms the timer is due. One cast covers the twenty edits and reads the fields as they are
    // then, so the event is at 10:20 and not at the minute of the first edit.
    reloj_.Avanzar(5, glue_);
    EXPECT_EQ(host_.Calculos, 1);
    EXPECT_DOUBLE_EQ(host_.MomentoSuceso, UT(2026, 6, 1, 10, 20));
    EXPECT_FALSE(reloj_.Armado);

    // A carry 90 ms after the last run recomputes at once.
    reloj_.Avanzar(90, glue_);
    // A spin box stepped up from 59 holds 60 for a moment. The carry turns 10:60 into 11:00, and
    // because the last run was 90 ms ago it casts at once instead of waiting for the timer as a
    // plain edit does.
    vista_.Textos[TControl::seMin] = "60";
    glue_.MinuteWrap(true, 59);
    EXPECT_EQ(host_.Calculos, 2);
    EXPECT_EQ(vista_.Mostrado(), "01.06.2026 11:0:0");
    // ... and one within the interval waits for the timer.
    glue_.MinuteWrap(true, 0);
    EXPECT_EQ(host_.Calculos, 2);
    EXPECT_TRUE(reloj_.Armado);
    // The waiting carry runs here, once its interval has passed; it was postponed, not lost.
    reloj_.Avanzar(85, glue_);
    EXPECT_EQ(host_.Calculos, 3);
}

// The cases sit on 31.12.2026, so one step can carry through every field up to the year. In the
// first, 23:59:60 becomes second 0, then minute 60 becomes 0, hour 24 becomes 0 and the day moves
// to 01.01.2027.
TEST_F(SucesosPanelTest, CarriesMoveTheWholeDateTime) {
    enum TPaso { Minuto, Segundo, Hora };
    // In the 12-hour form the date turns between 11 and 12, not at 12 and 1: stepping up from 11
    // PM gives 12 AM of the next day, and stepping down from 12 AM gives 11 PM of the day before.
    struct TCaso {
        bool h24, pm;
        const char *hora, *min, *seg;  // the fields after the step
        TPaso paso;
        bool arriba;
        // The field's value before the step, which tells a one-step wrap from a typed jump. Going
        // from 23 to 24 carries into the date; going from 23 to 5 does not.
        int anterior;
        const char* esperado;
    } casos[] = {
        {true, false, "23", "59", "60", Segundo, true, 59, "01.01.2027 0:0:0"},
        {true, false, "0", "-1", "0", Minuto, false, 0, "30.12.2026 23:59:0"},
        {false, true, "12", "59", "59", Hora, true, 11, "01.01.2027 12:59:59 AM"},
        {false, false, "11", "59", "59", Hora, false, 12, "30.12.2026 11:59:59 PM"},
        {true, false, "24", "59", "59", Hora, true, 23, "01.01.2027 0:59:59"},
        // A typed hour does not carry into the date.
        {true, false, "5", "59", "59", Hora, false, 23, "31.12.2026 5:59:59"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        host_.Hora24 = c.h24;
        host_.PM = c.pm;
        // The cases share one controller and page, so the hour form is applied anew before the
        // fields are written. The hour text of each case is then read in that case's own form.
        glue_.ApplyHourMode();
        vista_.EscribirFecha(2026, 12, 31);
        vista_.Textos[TControl::seHora] = c.hora;
        vista_.Textos[TControl::seMin] = c.min;
        vista_.Textos[TControl::seSeg] = c.seg;
        if (c.paso == Minuto)
            glue_.MinuteWrap(c.arriba, c.anterior);
        else if (c.paso == Segundo)
            glue_.SecondWrap(c.arriba, c.anterior);
        else
            glue_.HourStep(c.arriba, c.anterior);
        EXPECT_EQ(vista_.Mostrado(), c.esperado);
        // A carry writes several fields, and those writes are made under suppression. The depth
        // must be back at 0 and the controller free, or the following edit would be ignored.
        EXPECT_EQ(vista_.Supresion, 0);
        EXPECT_FALSE(glue_.Ocupado());
    }
}

// An exception in the middle of a write has to undo the busy mark and the suppression while it
// unwinds. The last lines prove it by an ordinary edit, which still casts; the count of 1 also
// shows that the two broken operations cast nothing.
TEST_F(SucesosPanelTest, AFailedWriteReleasesBusyAndTheSuppression) {
    vista_.Fallar = true;
    EXPECT_THROW(glue_.ShowDateTime(UT(2020, 1, 1, 10, 0)), std::runtime_error);
    EXPECT_THROW(glue_.ResetToNow(), std::runtime_error);
    EXPECT_FALSE(glue_.Ocupado());
    EXPECT_EQ(vista_.Supresion, 0);
    vista_.Fallar = false;
    vista_.Poner(2020, 1, 1, 10, 0);
    glue_.Recalculate(TControl::seMin);
    EXPECT_EQ(host_.Calculos, 1);
}

TEST_F(SucesosPanelTest, Switching24HourFormKeepsTheTimeSavesAndRecalculatesOnce) {
    glue_.ApplyHourMode();
    vista_.Poner(2026, 3, 5, 9, 15);
    // The marks are changed before HourModeClick is called, since a radio button is already
    // checked when its click arrives. The controller has to convert from the form the hour was in:
    // 9:15 PM becomes 21:15, the same moment.
    vista_.Marcar(TControl::rbPM);
    vista_.Marcar(TControl::rb24h);
    glue_.HourModeClick(TControl::rb24h);
    EXPECT_EQ(vista_.Texto(TControl::seHora), "21");
    EXPECT_FALSE(vista_.AMPMVisible);
    EXPECT_TRUE(vista_.HoraEn24);
    EXPECT_EQ(host_.AjustesGuardados, 1);
    EXPECT_TRUE(host_.Hora24);
    EXPECT_EQ(host_.Calculos, 1);
    EXPECT_DOUBLE_EQ(host_.MomentoSuceso, UT(2026, 3, 5, 21, 15));
}

// An incomplete or impossible panel is a normal state while the user types: it is passed over
// without a cast, and the early return must not leave the controller busy.
TEST_F(SucesosPanelTest, PanelsWithoutAMomentRecalculateNothing) {
    struct TCaso {
        const char* nombre;
        std::string anio, dia, minuto;
        int mes;
    } casos[] = {
        {"año en blanco", "", "1", "0", 1},
        {"31 de febrero", "2020", "31", "0", 2},
        {"minuto no numérico", "2020", "1", "x", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        vista_.Anio = c.anio;
        vista_.Dia = c.dia;
        vista_.Mes = c.mes;
        vista_.Textos[TControl::seMin] = c.minuto;
        glue_.Recalculate(TControl::seMin);
        EXPECT_EQ(host_.Calculos, 0);
        EXPECT_FALSE(glue_.Ocupado());
    }
    // Without a chart, or in synastry, edits change nothing but the controls.
    vista_.Poner(2020, 1, 1, 10, 0);
    host_.CartaActiva = false;
    glue_.Recalculate(TControl::seMin);
    // The chart is given back before synastry is switched on, so the second call is stopped by
    // synastry alone.
    host_.CartaActiva = true;
    host_.Sinergia = true;
    glue_.Recalculate(TControl::seMin);
    EXPECT_EQ(host_.Calculos, 0);
}

// ---------------------------------------------------------------------------
// Explicit transit, reset, dispatch

TEST_F(SucesosPanelTest, NowShowsUniversalTimePlusTheZone) {
    host_.Hora24 = true;
    glue_.ApplyHourMode();
    // The zone is added for display and taken off again for the event: 10:30:15 is shown as
    // 12:30:15 and stored as 10:30:15. The tolerance of 1e-8 day is just under a millisecond.
    vista_.Textos[TControl::seTZGra] = "2";
    glue_.NowClick();
    EXPECT_EQ(vista_.Mostrado(), "17.12.2026 12:30:15");
    EXPECT_EQ(host_.Calculos, 1);
    EXPECT_NEAR(host_.MomentoSuceso, host_.Utc, 1e-8);
    EXPECT_TRUE(host_.Mensajes.empty());

    // Without a chart the request ends in a message, but an active return mode is cleared all the
    // same. The count of casts stays at 1, from the first click.
    host_.CartaActiva = false;
    host_.Activo = TModo::RetornoLunar;
    glue_.NowClick();
    ASSERT_EQ(host_.Mensajes.size(), 1u);
    EXPECT_EQ(host_.Mensajes[0],
              "Seleccione una carta (doble clic en la lista) antes de calcular el transito.");
    EXPECT_EQ(host_.Activo, TModo::Ninguno);
    EXPECT_EQ(host_.Calculos, 1);
    // An explicit transit tells the views once.
    EXPECT_EQ(host_.Cambios, std::vector<TCambioSesion>{TCambioSesion::TransitoCalculado});
}

// The time is checked before the date, and the first problem found ends the operation with its own
// message. The second call has a readable hour again, so it gets as far as the blank year.
TEST_F(SucesosPanelTest, TransitChecksShowTheirMessages) {
    vista_.Textos[TControl::seHora] = "x";
    glue_.CalcularTransito();
    vista_.Textos[TControl::seHora] = "10";
    vista_.Anio = "";
    glue_.CalcularTransito();
    EXPECT_EQ(host_.Mensajes, (std::vector<std::string>{
                                  "Complete la hora del panel de Sucesos (hora, minutos y segundos).",
                                  "Fecha invalida en el panel de Sucesos."}));
    EXPECT_EQ(host_.Calculos, 0);
}

TEST_F(SucesosPanelTest, ResetShowsUniversalTimeAtGreenwich) {
    host_.Hora24 = true;
    glue_.ApplyHourMode();
    glue_.FillCountries();
    // A real place is chosen first so that the reset has a country, coordinates and a zone of +1
    // to clear. If the zone survived, the panel would read 11:30:15 instead of 10:30:15.
    Elegir(TControl::cbPais, "España");
    glue_.CountryChanged();
    ASSERT_EQ(vista_.TextoLista(TControl::cbLugar), "Madrid");
    host_.Activo = TModo::RevSolar;
    glue_.ResetToNow();
    EXPECT_EQ(vista_.Mostrado(), "17.12.2026 10:30:15");
    EXPECT_EQ(vista_.TextoLista(TControl::cbPais), "*");
    EXPECT_TRUE(vista_.Items(TControl::cbLugar).empty());
    for (TControl c : {TControl::seLatDeg, TControl::seLatMin, TControl::seLonDeg,
                       TControl::seTZGra, TControl::seTZMin})
        EXPECT_EQ(vista_.Texto(c), "0") << MainForm_Sucesos::Nombre(c);
    EXPECT_TRUE(vista_.Marcado(TControl::rbLatN));
    EXPECT_TRUE(vista_.Marcado(TControl::rbLonW));
    EXPECT_NEAR(host_.MomentoSuceso, host_.Utc, 1e-8);
    EXPECT_EQ(host_.Activo, TModo::Ninguno);
}

TEST_F(SucesosPanelTest, SolarReturnModeKeepsTheMomentOnAPlaceAndReadsItOnATimeEdit) {
    host_.Hora24 = true;
    glue_.ApplyHourMode();
    vista_.Poner(1990, 5, 1, 12, 0);
    glue_.FillCountries();
    host_.Activo = TModo::RevSolar;
    // In this mode the moment is a result to be kept, so it is set apart from the panel's 12:00 to
    // show which of the two wins when the place changes.
    const double guardado = UT(1990, 5, 1, 9, 0);
    host_.MomentoSuceso = guardado;
    Elegir(TControl::cbPais, "Argentina");
    glue_.CountryChanged();  // first place: Buenos Aires, zone -3
    EXPECT_EQ(host_.Refrescos, std::vector<TModo>{TModo::RevSolar});
    EXPECT_EQ(host_.Cambios, std::vector<TCambioSesion>{TCambioSesion::SucesoMovido});
    // Choosing the place refreshes the mode and announces the move without casting the event from
    // the panel. The kept 9:00 universal time is shown in the new zone, 9 - 3 = 6:00, and the
    // coordinates reach the host with south and west negative.
    EXPECT_EQ(host_.Calculos, 0);
    EXPECT_DOUBLE_EQ(host_.MomentoSuceso, guardado);
    EXPECT_EQ(vista_.Mostrado(), "01.05.1990 6:0:0");
    EXPECT_NEAR(host_.LatitudSuceso, -34.6, 1e-3);
    EXPECT_NEAR(host_.LongitudSuceso, -58.4, 1e-3);

    // A time edit is different: now the panel is read. 6:30 in zone -3 is 9:30 universal time,
    // which replaces the kept moment.
    vista_.Textos[TControl::seMin] = "30";
    glue_.Recalculate(TControl::seMin);
    EXPECT_DOUBLE_EQ(host_.MomentoSuceso, UT(1990, 5, 1, 9, 30));
    EXPECT_EQ(host_.Refrescos.size(), 2u);

    // Without a valid cached moment a place change reads the panel too.
    host_.MomentoSuceso = 0;
    glue_.PlaceChanged();
    EXPECT_DOUBLE_EQ(host_.MomentoSuceso, UT(1990, 5, 1, 9, 30));
    EXPECT_EQ(host_.Refrescos.size(), 3u);
}

TEST_F(SucesosPanelTest, AMomentLoadedFromAToolDropsThePendingEdit) {
    host_.Hora24 = true;
    glue_.ApplyHourMode();
    vista_.Poner(2026, 6, 1, 10, 0);
    vista_.Textos[TControl::seTZGra] = "2";
    vista_.Textos[TControl::seMin] = "5";
    // Leaves a cast waiting on the timer. If loading the record did not cancel it, the cast would
    // run afterwards and put the panel's reading in place of the loaded moment.
    glue_.ControlChanged(TControl::seMin);
    ASSERT_TRUE(reloj_.Armado);
    TCartaData rs;
    rs.Latitud = 41.9;
    rs.Longitud = 12.5;  // east positive
    // The moment is in universal time and the typed zone of +2 stays, so 18:15:01 is shown as
    // 20:15:1.
    glue_.LoadEventRecord(rs, UT(2000, 5, 31, 18, 15, 1));
    EXPECT_FALSE(reloj_.Armado);
    // The panel shows the moment in its zone before the event chart is written.
    EXPECT_EQ(vista_.Mostrado(), "31.05.2000 20:15:1");
    EXPECT_EQ(vista_.Texto(TControl::seLonDeg), "12");
    EXPECT_TRUE(vista_.Marcado(TControl::rbLonE));
    EXPECT_EQ(host_.Pasos, std::vector<std::string>{"ColocarRetorno"});
    EXPECT_DOUBLE_EQ(host_.MomentoSuceso, UT(2000, 5, 31, 18, 15, 1));
    // Well past the throttle's interval: the count stays at 0, so the edit was dropped and not
    // just delayed.
    reloj_.Avanzar(100, glue_);
    EXPECT_EQ(host_.Calculos, 0);
}

// The note tells the user that the table on screen does not follow the event. It appears once per
// stretch of edits; a run during which the table does follow makes it due again, which is how the
// total reaches two.
TEST_F(SucesosPanelTest, VectorsNoteShowsOnceUntilTheTableFollowedTheEvent) {
    host_.TablaEnPantalla = true;
    vista_.Poner(2020, 1, 1, 10, 0);
    glue_.Recalculate(TControl::seMin);
    glue_.Recalculate(TControl::seMin);
    EXPECT_EQ(host_.Informaciones.size(), 1u);
    glue_.Recalculate(TControl::Ninguno);  // the throttle's own runs have no sender
    host_.SigueTabla = true;
    glue_.Recalculate(TControl::seMin);
    host_.SigueTabla = false;
    glue_.Recalculate(TControl::seMin);
    ASSERT_EQ(host_.Informaciones.size(), 2u);
    EXPECT_EQ(host_.Informaciones[1], MainForm_Sucesos::kNotaVectores);
}

TEST_F(SucesosPanelTest, EventWithoutAKnownPlaceOnlyClearsTheModes) {
    vista_.Poner(2020, 1, 1, 10, 0);
    const std::string antes = vista_.Mostrado();
    host_.Activo = TModo::RetornoLunar;
    TPersonaEvent ev;
    ev.Titulo = "  Boda  ";
    // A place number that the data file does not hold. The title is still shown, trimmed, but
    // without a place there is no zone to turn the stored time into a moment, so the panel stays
    // as it was and nothing is cast.
    ev.LocID = 99;
    ev.FechaHora = UT(2001, 2, 3, 4, 5);
    glue_.MostrarEvento(ev);
    EXPECT_EQ(vista_.Mostrado(), antes);
    EXPECT_EQ(glue_.GetStatusText(), "Boda");
    EXPECT_EQ(host_.Activo, TModo::Ninguno);
    EXPECT_EQ(host_.Transitos, 0);
    EXPECT_EQ(host_.Calculos, 0);
    // The exact order is checked: the modes are cleared first, then the event and the active chart
    // lose their cached results, and the returns are reset last.
    EXPECT_EQ(host_.Pasos, (std::vector<std::string>{"LimpiarModos", "InvalidarCacheSuceso",
                                                      "InvalidarCacheCartaActiva",
                                                      "ReiniciarRetornos"}));

    // A stored place: shown, computed as an explicit transit, put on the outer ring.
    ev.LocID = 3;  // Madrid
    glue_.MostrarEvento(ev);
    EXPECT_EQ(vista_.TextoLista(TControl::cbLugar), "Madrid");
    EXPECT_EQ(vista_.Texto(TControl::seTZGra), "1");
    EXPECT_EQ(host_.Calculos, 1);
    // The event's stored time is local to its place: 4:05 in Madrid at +1 is 3:05 universal time.
    EXPECT_DOUBLE_EQ(host_.MomentoSuceso, UT(2001, 2, 3, 3, 5));
    EXPECT_EQ(host_.Transitos, 1);
}

// ---------------------------------------------------------------------------
// Places, coordinates and zone

TEST_F(SucesosPanelTest, CountryListDrivesThePlaceAndRecalculatesOnce) {
    vista_.Poner(2020, 1, 1, 10, 0);
    glue_.FillCountries();
    EXPECT_EQ(vista_.Items(TControl::cbPais),
              (std::vector<std::string>{"*", "Argentina", "España"}));
    Elegir(TControl::cbPais, "Argentina");
    glue_.CountryChanged();
    EXPECT_EQ(vista_.TextoLista(TControl::cbLugar), "Buenos Aires");
    EXPECT_EQ(vista_.Texto(TControl::seLatDeg), "34");
    // The stored latitude of -34.6 is split into whole units and a side: 0.6 of a degree is 36
    // minutes, and the sign goes to the south button.
    EXPECT_EQ(vista_.Texto(TControl::seLatMin), "36");
    EXPECT_TRUE(vista_.Marcado(TControl::rbLatS));
    EXPECT_EQ(vista_.Texto(TControl::seLonDeg), "58");
    EXPECT_TRUE(vista_.Marcado(TControl::rbLonW));
    EXPECT_EQ(vista_.Texto(TControl::seTZGra), "-3");
    // Choosing a country fills the place list, the coordinates, the sides and the zone, yet it
    // counts as one change and gives one cast.
    EXPECT_EQ(host_.Calculos, 1);

    // "*" stands for no place. It empties the place list and puts the coordinates and zone at 0 on
    // the north and west sides, and that is a change of place like another, so it casts again.
    Elegir(TControl::cbPais, "*");
    glue_.CountryChanged();
    EXPECT_TRUE(vista_.Items(TControl::cbLugar).empty());
    for (TControl c : {TControl::seLatDeg, TControl::seLatMin, TControl::seLonDeg,
                       TControl::seTZGra, TControl::seTZMin})
        EXPECT_EQ(vista_.Texto(c), "0");
    EXPECT_TRUE(vista_.Marcado(TControl::rbLatN));
    EXPECT_TRUE(vista_.Marcado(TControl::rbLonW));
    EXPECT_EQ(host_.Calculos, 2);
    EXPECT_EQ(host_.LatitudSuceso, 0);
}

TEST_F(SucesosPanelTest, ZoneAtTheEventDate) {
    host_.Hora24 = true;
    glue_.ApplyHourMode();
    vista_.Poner(1990, 1, 1, 12, 0);
    glue_.FillCountries();
    Elegir(TControl::cbPais, "España");
    glue_.CountryChanged();
    vista_.Textos[TControl::seTZGra] = "3";
    // Starts as true so that the check for false below proves the call wrote it.
    bool lmt = true;
    EXPECT_DOUBLE_EQ(glue_.TZForEventDate(lmt), 1);  // the stored +1 wins
    EXPECT_FALSE(lmt);
    archivo_.Lugar("Accra", "España", 0, 5.6, 0.2);
    // Filling the list clears its selection, so Accra has to be selected explicitly or there would
    // be no stored place to look up.
    vista_.SetItems(TControl::cbLugar, {"Accra", "Madrid"});
    vista_.SetIndice(TControl::cbLugar, 0);
    EXPECT_DOUBLE_EQ(glue_.TZForEventDate(lmt), 3);  // a stored 0 lets the typed zone through

    // 1850 at 5° W without a stored place: local mean time, exactly, shown as "-0" h 20 min.
    Elegir(TControl::cbPais, "*");
    glue_.CountryChanged();
    vista_.Poner(1850, 6, 1, 12, 0);
    // Local mean time is the longitude at 15 degrees an hour: 5 / 15 is a third of an hour, 20
    // minutes, behind because the place is west. The zone's hour is 0, so its text must be "-0" to
    // keep the sign, and noon there is 12:20 universal time.
    vista_.Textos[TControl::seLonDeg] = "5";
    double momento = 0;
    ASSERT_TRUE(glue_.ReadEventJD(momento));
    EXPECT_EQ(vista_.Texto(TControl::seTZGra), "-0");
    EXPECT_EQ(vista_.Texto(TControl::seTZMin), "20");
    EXPECT_DOUBLE_EQ(glue_.GetTZHours(), -1.0 / 3.0);
    EXPECT_DOUBLE_EQ(glue_.TZForEventDate(lmt), -1.0 / 3.0);
    EXPECT_TRUE(lmt);
    EXPECT_NEAR(momento, UT(1850, 6, 1, 12, 20), 1e-9);
}

TEST_F(SucesosPanelTest, CoordinatesCarry) {
    TAgeLocation l;
    l.Latitud = 40.999999;
    // In this type west is positive, the opposite of the chart's longitude in the tool record
    // above, so -0.5 is shown as 30 minutes east. Mixing the two conventions would mirror the
    // place.
    l.Longitud = -0.5;
    l.Zona = -0.5;
    glue_.ShowLocation(l);
    // 40.999999 is 0.0036 of a second of arc short of 41. Rounding must carry through seconds and
    // minutes into the degrees; otherwise a field would show 60.
    EXPECT_EQ(vista_.Texto(TControl::seLatDeg), "41");
    EXPECT_EQ(vista_.Texto(TControl::seLatMin), "0");
    EXPECT_EQ(vista_.Texto(TControl::seLatSeg), "0");
    EXPECT_EQ(vista_.Texto(TControl::seLatMSec), "0");
    EXPECT_TRUE(vista_.Marcado(TControl::rbLonE));
    EXPECT_EQ(vista_.Texto(TControl::seLonMin), "30");
    EXPECT_DOUBLE_EQ(glue_.GetTZHours(), -0.5);

    // As after stepping the seconds up from 59: 10° 59' 60" carries twice and becomes 11° 0' 0".
    vista_.Textos[TControl::seLatDeg] = "10";
    vista_.Textos[TControl::seLatMin] = "59";
    vista_.Textos[TControl::seLatSeg] = "60";
    glue_.PlaceWrap(TControl::seLatSeg, true, 59);
    EXPECT_EQ(vista_.Texto(TControl::seLatDeg), "11");
    EXPECT_EQ(vista_.Texto(TControl::seLatMin), "0");
    EXPECT_EQ(vista_.Texto(TControl::seLatSeg), "0");
}

TEST_F(SucesosPanelTest, SavingAPlaceWithANewCountry) {
    vista_.Poner(2020, 1, 1, 10, 0);
    glue_.FillCountries();
    glue_.ApplyPlace("Lima, Perú", -12.05, -77.04, "Perú", "Lima");
    // Taken after ApplyPlace, so that the check below is about saving alone: storing a place and
    // refilling the lists must not cast the event again.
    const int calculos = host_.Calculos;
    glue_.GuardarLugarEnArchivo();
    EXPECT_EQ(host_.Mensajes, std::vector<std::string>{"Lugar guardado: Lima (Perú)."});
    const std::string texto = archivo_.Texto();
    // The data file uses a single-byte encoding in which ú is the byte FA, while the panel's
    // strings are UTF-8. Searching for the UTF-8 form would find nothing.
    const auto pais = texto.find("Per\xFA"), lugar = texto.find("Lima");
    ASSERT_NE(pais, std::string::npos);
    ASSERT_NE(lugar, std::string::npos);
    EXPECT_LT(pais, lugar);
    EXPECT_EQ(vista_.TextoLista(TControl::cbPais), "Perú");
    EXPECT_EQ(vista_.TextoLista(TControl::cbLugar), "Lima");
    EXPECT_EQ(host_.Calculos, calculos);

    host_.PaisNuevo = "Malâpaís";  // â is the data file's field separator
    glue_.GuardarLugarEnArchivo();
    EXPECT_EQ(host_.Mensajes.back(), "No se pudo añadir el país al archivo de datos.");

    host_.ArchivoDatos = (carpeta_ / "no_existe.qvx").string();
    glue_.GuardarLugarEnArchivo();
    EXPECT_EQ(host_.Mensajes.back(), "No hay archivo de datos cargado.");
}

TEST_F(SucesosPanelTest, OnlineZoneCheck) {
    vista_.Poner(2024, 7, 14, 9, 45);
    host_.ZonaOk = true;
    host_.Zona = 2;
    // The validated offset is written to the panel and counts as an edit of the zone, hence one
    // cast. The message names the source and the date consulted, with the hour cut to 09:00 for a
    // panel at 9:45.
    glue_.ValidarZonaOnline();
    EXPECT_EQ(vista_.Texto(TControl::seTZGra), "2");
    EXPECT_EQ(host_.Calculos, 1);
    ASSERT_EQ(host_.Mensajes.size(), 1u);
    EXPECT_EQ(host_.Mensajes[0],
              "TZ validada: UTC+2:00  (GeoNames)\r\nFecha consultada: 14/07/2024  hora: 09:00)");

    // When the look-up fails the message ends with the host's own reason and the event is not cast
    // again.
    host_.ZonaOk = false;
    host_.MensajeZona = "Sin respuesta.";
    glue_.ValidarZonaOnline();
    EXPECT_EQ(host_.Mensajes.back(),
              "No se pudo validar la TZ online.\r\nRevise la conexión a Internet y el usuario "
              "de GeoNames.\r\nSin respuesta.");
    EXPECT_EQ(host_.Calculos, 1);

    // After a map pick a failed lookup leaves the zone as it was, silently.
    glue_.ApplyPlace("x", 1, 2, "", "");
    EXPECT_EQ(vista_.Texto(TControl::seTZGra), "2");
    EXPECT_EQ(host_.Mensajes.size(), 2u);
}

TEST_F(SucesosPanelTest, ExplicitTransitKeepsThePanelForTheNextStart) {
    host_.Hora24 = true;
    glue_.ApplyHourMode();
    vista_.Poner(2021, 4, 9, 17, 5, 30);
    vista_.Textos[TControl::seLatDeg] = "12";
    vista_.Textos[TControl::seTZGra] = "5";
    glue_.FillCountries();
    glue_.CalcularTransito();
    {
        TIniFile ini(host_.Ajustes);
        EXPECT_EQ(ini.ReadString("Suceso", "Fecha", ""), "09.04.2021");
        EXPECT_EQ(ini.ReadInteger("Suceso", "Hora", -1), 17);
        EXPECT_EQ(ini.ReadInteger("Suceso", "Modo24", -1), 1);
        // Coordinates and zone typed by hand, 12 and 5 here, are stored as 0 when no place from
        // the list is chosen, while the date, time and hour form are kept in full.
        EXPECT_EQ(ini.ReadInteger("Suceso", "LatDeg", -1), 0);  // no stored place
        EXPECT_EQ(ini.ReadInteger("Suceso", "TZGra", -1), 0);
    }
    Elegir(TControl::cbPais, "España");
    glue_.CountryChanged();
    vista_.Poner(2021, 4, 9, 17, 5, 30);
    glue_.CalcularTransito();

    // A second page and controller on the same host and settings stand for the next start of the
    // program. The blank page shows that what Attach puts there came from the settings.
    TVistaFalsa otra;
    TSucesosPanelGlue nuevo(host_, host_, otra, reloj_);
    nuevo.Attach();
    EXPECT_EQ(otra.Mostrado(), "09.04.2021 17:5:30");
    EXPECT_FALSE(otra.AMPMVisible);
    EXPECT_EQ(otra.TextoLista(TControl::cbPais), "España");
    EXPECT_EQ(otra.TextoLista(TControl::cbLugar), "Madrid");
    EXPECT_EQ(otra.Texto(TControl::seLatDeg), "40");
    EXPECT_EQ(otra.Texto(TControl::seTZGra), "1");
}

// ---------------------------------------------------------------------------
// The page on the main window

class SucesosPaginaTest : public ::testing::Test {
protected:
    // The window reads its settings and the data file when it is built, so both are finished
    // first: the 24-hour form is added to the settings and Ana to the data file before TFormMain
    // is created.
    void SetUp() override {
        carpeta_ = CarpetaParaMainForm("sucesos_pagina", archivo_.Ruta(), mensajes_);
        TIniFile(carpeta_ / "Quorvalind.ini").WriteInteger("General", "HoraFormato24", 1);
        ana_ = archivo_.Persona("Ana", "", DateTimeRtl::EncodeDate(1985, 3, 10),
                                DateTimeRtl::EncodeTime(12, 0, 0, 0));
        form_ = std::make_unique<TFormMain>();
    }
    void TearDown() override {
        // The window goes first, while its program folder and message handler are still in place.
        // The handler holds a reference to mensajes_, so it is removed before this fixture is
        // destroyed.
        form_.reset();
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        fs::remove_all(carpeta_);
    }
    template <class T>
    T* Hijo(const char* nombre) const {
        // Null when there is no child of that name or when it is not of type T.
        return form_->findChild<T*>(nombre);
    }

    fs::path carpeta_;
    TArchivoCartas archivo_{"sucesos_pagina"};
    std::vector<std::string> mensajes_;
    Int32 ana_ = 0;
    std::unique_ptr<TFormMain> form_;
};

TEST_F(SucesosPaginaTest, ThePageShowsTheSettingsHourFormAndDrivesTheWindow) {
    form_->FormShow();
    auto* h24 = Hijo<QRadioButton>("rb24h");
    auto* ampm = Hijo<QWidget>("pnlAMPM");
    ASSERT_TRUE(h24 && ampm);
    EXPECT_TRUE(h24->isChecked());  // [General] read after the panel was attached
    EXPECT_TRUE(ampm->isHidden());

    auto* pais = Hijo<QComboBox>("cbPais");
    ASSERT_TRUE(pais);
    EXPECT_EQ(pais->itemText(0), "*");
    // Changing the index makes the combo box emit its signal, so the page's own connections do the
    // rest: unlike the tests on the fake page, no handler is called by hand.
    pais->setCurrentIndex(pais->findText("España"));
    EXPECT_EQ(Hijo<QComboBox>("cbLugar")->currentText(), "Madrid");
    EXPECT_EQ(Hijo<TSpinEdit>("seLatDeg")->Text(), "40");
    EXPECT_EQ(Hijo<TSpinEdit>("seTZGra")->Text(), "1");
    EXPECT_TRUE(form_->LugarPanelIdentificado());
    EXPECT_NEAR(form_->GetLatitudPanel(), 40.4, 1e-6);

    // No chart: the explicit transit says so.
    Hijo<QAbstractButton>("btnAhora")->click();
    ASSERT_FALSE(mensajes_.empty());
    EXPECT_EQ(mensajes_.back(),
              "Seleccione una carta (doble clic en la lista) antes de calcular el transito.");

    // The page's controls whole (the dock scrolls them when it is shorter).
    form_->pnlSucesos->resize(form_->pnlSucesos->minimumSize());
    GuardarVentana(*form_->pnlSucesos, "TSSucesos");
}

TEST_F(SucesosPaginaTest, AFreshPanelStartsAtThePresentWithNoPlace) {
    // No [Suceso] section: no spin at its minimum, no zone of -12:00.
    form_->FormShow();
    double momento = 0;
    ASSERT_TRUE(form_->GetFechaPanelSucesos(momento));
    // Five seconds of slack, because the panel took the time when the window was shown and the
    // clock is read again here.
    EXPECT_NEAR(momento, CalcAstrol::AhoraUTC(), 5.0 / 86400);
    EXPECT_EQ(form_->GetZonaHorariaPanel(), 0);
    EXPECT_EQ(Hijo<TSpinEdit>("seTZGra")->Text(), "0");
    EXPECT_EQ(Hijo<QComboBox>("cbPais")->currentText(), "*");
    EXPECT_EQ(form_->GetLatitudPanel(), 0);
    EXPECT_EQ(form_->GetLongitudPanel(), 0);
}

// "Validar TZ" of the real window against a time-zone server that accepts
// and stalls: the look-up waits in a window with "Cancelar" while the main
// window is served; "Cancelar" ends it at once with no fallback request;
// left alone, GeoNames' stall ends at its limit and the fallback answers
// for today's date.
TEST_F(SucesosPaginaTest, OnlineZoneCheckKeepsTheWindowServed) {
    // The first route accepts the request and stays silent for longer than either limit used
    // below. The second, the fallback, answers 7200 seconds, which is +2 hours.
    FakeWeb::TServidor s;
    s.Rutas(R"({"/timezoneJSON": {"silent": 60},
                "/api/TimeZone/coordinate": {"body":
                    "{\"timeZone\": \"Europe/Madrid\", \"currentUtcOffset\": {\"seconds\": 7200}}"}})");
    // Writes the network settings again with another stall limit, so both parts of the test use
    // the same window and server. Both host settings lead to the local server, and no request goes
    // out to the public services.
    const auto ini = [&](int estancado) {
        TIniFile f(carpeta_ / "Quorvalind.ini");
        f.WriteString("Web", "CAFile", FakeWeb::Certificados().Ca.string());
        f.WriteString("Web", "ConnectTimeout", "2");
        f.WriteString("Web", "StallTimeout", std::to_string(estancado));
        f.WriteString("Web", "GeoNamesHost", s.Host());
        f.WriteString("Web", "FallbackHost", s.Host());
    };
    // This state is shared by the whole process, so it is cleared to keep earlier look-ups from
    // deciding what happens here.
    TimezoneOnline::Estado().Reset();
    ::setenv("GEONAMES_USER", "prueba", 1);
    form_->show();
    QApplication::processEvents();
    auto* validar = Hijo<QAbstractButton>("btnAutoTZ");
    ASSERT_NE(validar, nullptr);

    ini(30);
    {
        // Cancelled once the server holds the request.
        TVigiaEspera vigia(TVigiaEspera::TCancelar::Boton, 300, "FormEsperaRed",
                           [&] { return !s.Vistos().empty(); });
        // The click returns when the look-up is over, so the watcher has to exist before it; code
        // after the click would be too late to press "Cancelar".
        validar->click();
        vigia.Fin();
        // Cancelled from the loop while the server held the request, and
        // honoured: left alone the request would wait for its 30 s limit.
        EXPECT_GE(vigia.FinTrasCancelarMs(), 0);
        EXPECT_LT(vigia.FinTrasCancelarMs(), 10000);
    }
    EXPECT_EQ(mensajes_,
              std::vector<std::string>{"Consulta cancelada: la zona horaria no se modificó."});
    ASSERT_EQ(s.Vistos().size(), 1u);
    EXPECT_EQ(s.Vistos()[0].Path, "/timezoneJSON");

    // A limit of one second: this time the stall ends by itself and the fallback gets its turn.
    ini(1);
    mensajes_.clear();
    // The watcher waits until the server has seen a request. With the cancelled one still listed,
    // that would hold from the start, before the new request arrived.
    s.OlvidarVistos();
    {
        TVigiaEspera vigia(TVigiaEspera::TCancelar::No, 300, "FormEsperaRed",
                           [&] { return !s.Vistos().empty(); });
        validar->click();
        vigia.Fin();
        EXPECT_TRUE(vigia.VioVentana());
        // Served while the server held the request: it ran on another thread.
        EXPECT_GE(vigia.TicsEnEspera(), 1);
    }
    ASSERT_EQ(mensajes_.size(), 1u);
    // Compares just the beginning of the message, since the rest carries today's date.
    EXPECT_EQ(mensajes_[0].rfind("TZ validada: UTC+2:00  (TimeAPI.io)\r\n", 0), 0u)
        << mensajes_[0];
    EXPECT_EQ(Hijo<TSpinEdit>("seTZGra")->Text(), "2");
    ::unsetenv("GEONAMES_USER");
}

TEST_F(SucesosPaginaTest, AMinuteTypedIntoThePageReachesTheEventThroughTheTimer) {
    form_->FormShow();
    form_->GetCartasCrud()->SelectById(ana_);
    form_->clbListadoCartasDblClick();
    ASSERT_TRUE(form_->Sesion().CartaCalculada()) << testing::PrintToString(mensajes_);
    EXPECT_EQ(Hijo<QComboBox>("cbPais")->currentText(), "*");  // reset to now at Greenwich
    ASSERT_TRUE(form_->HaySucesoCalculado());
    const double antes = form_->GetMomentoSuceso();

    auto* minuto = Hijo<TSpinEdit>("seMin");
    const int m = minuto->Text().toInt();
    // Picks a minute that differs from the one shown, because setting the same text would be no
    // edit. If the panel happens to be at 30, it uses 31.
    const int nuevo = m == 30 ? 31 : 30;
    minuto->SetText(QString::number(nuevo));
    EXPECT_EQ(form_->GetMomentoSuceso(), antes);  // the throttle waits
    QElapsedTimer t;
    t.start();
    // The throttle's timer needs the event loop, so events are processed until the moment changes
    // or 300 ms have gone by. If nothing changed by then, the check below fails with a difference
    // of 0.
    while (t.elapsed() < 300 && form_->GetMomentoSuceso() == antes)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Moments are in days and a day has 1440 minutes: going from minute 12 to 30 moves the event
    // by 18 / 1440 = 0.0125. The tolerance of 1e-7 day is about 9 ms.
    EXPECT_NEAR(form_->GetMomentoSuceso() - antes, (nuevo - m) / 1440.0, 1e-7);
}

}  // namespace
