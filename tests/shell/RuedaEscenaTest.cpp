// The wheel on the real main window: a refresh casts what the rings need and
// the paint only draws it; the transit ring shows the window's own event
// chart, whatever another tool left in the calculator's outer chart.
#include <QImage>
#include <QStackedWidget>

#include "ListProg.h"
#include "MainForm_RuedaView.h"
#include "VentanaReal.h"

namespace {

class RuedaEscena : public VentanaReal {
protected:
    void SetUp() override {
        nombre_ = "rueda_escena";
        VentanaReal::SetUp();
    }
    void TearDown() override {
        ListProg::Reset();
        VentanaReal::TearDown();
    }
    // Double wheel: the inner ring of the kind, the transit on the outer one.
    void DobleConInterna(int interna) {
        ASSERT_TRUE(Ordenar(*form_, "sbsRuedaDoble"));
        form_->cmbRuedaInterna->setCurrentIndex(interna);
        emit form_->cmbRuedaInterna->activated(interna);
        ASSERT_EQ(form_->WheelViewGlue->OuterKind(), 2);
    }
    QImage Rueda() const { return form_->WheelViewGlue->RenderWheel(1148, 700); }
};

TEST_F(RuedaEscena, PaintingCastsNothingAndTheNextRefreshCastsWhatTheRingsNeed) {
    Activar(ana_);
    DobleConInterna(4);  // "DP Directa" inside the transit
    form_->nbkMainInfo->setCurrentIndex(0);
    // Both rings are stale now; a paint that cast would bring them up to date.
    form_->InvalidarCacheSuceso();
    form_->InvalidarCacheCartaActiva();
    const std::uint64_t antes = CalcAstrol::CartasCalculadas();
    const QImage pintada = form_->pbxRueda->grab().toImage();
    ASSERT_FALSE(pintada.isNull());
    (void)Rueda();
    EXPECT_EQ(CalcAstrol::CartasCalculadas() - antes, 0u);

    // The event chart, and the derived set with the charts it casts.
    form_->RefrescarRueda();
    EXPECT_GE(CalcAstrol::CartasCalculadas() - antes, 2u);
    const std::uint64_t refrescada = CalcAstrol::CartasCalculadas();
    (void)form_->pbxRueda->grab();
    EXPECT_EQ(CalcAstrol::CartasCalculadas(), refrescada);
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

// The progression list casts its outer chart into the calculator for the
// moment and place it is given; the wheel's transit ring stays the event's.
TEST_F(RuedaEscena, TheTransitRingIsTheSameWhetherOrNotTheProgressionListRanBefore) {
    Activar(ana_);
    PonerFechaHora(2001, 3, 15, 12, 0);
    DobleConInterna(0);
    const QImage antes = Rueda();
    const TCartaData anillo = form_->WheelViewGlue->GetChartOfKind(2);
    ASSERT_GE(anillo.Planetas.size(), 13u);

    // Another moment and place: Sydney, two years earlier.
    TMomentoYLugar otro;
    otro.Momento = DateTimeRtl::EncodeDateTime(1999, 7, 1, 3, 0, 0, 0);
    otro.Latitud = -33.9;
    otro.LongitudEste = 151.2;
    otro.ModoDeltaT = form_->Sesion().Calculo().Radix.ModoDeltaT;
    ListProg::ComputeAll(form_->Sesion().Calculo(), otro);
    ASSERT_TRUE(ListProg::HasData());
    ListProg::Compute(nullptr, form_->Sesion().Calculo(), otro);
    // The calculator's outer chart is the list's now.
    ASSERT_NE(CalcAstrol::Estado().PlanetasExternos[2].Longitud, anillo.Planetas[2].Longitud);

    form_->RefrescarRueda();
    const QImage despues = Rueda();
    const TCartaData ahora = form_->WheelViewGlue->GetChartOfKind(2);
    for (int p = 1; p <= 12; ++p)
        EXPECT_EQ(ahora.Planetas[p].Longitud, anillo.Planetas[p].Longitud) << "body " << p;
    for (int c = 1; c <= 12; ++c)
        EXPECT_EQ(ahora.Casas[c].Longitud, anillo.Casas[c].Longitud) << "cusp " << c;
    EXPECT_EQ(form_->Sesion().Calculo().Transito.Planetas[2].Longitud, anillo.Planetas[2].Longitud);
    EXPECT_TRUE(despues == antes);
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

}  // namespace
