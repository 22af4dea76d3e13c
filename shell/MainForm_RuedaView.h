#pragma once
// The wheel view controller: which chart each ring shows, single or double
// wheel, the side-panel contexts, and the painting of pbxRueda through an
// offscreen image. The choices are static routines over the main window's
// read operations, so tests drive them with a fake window.
//
// Every refresh builds a finished scene (the ring charts cast, the widgets
// read); the paint event only draws it.
#include <functional>
#include <string>

#include "Canvas.h"
#include "ComunData.h"
#include "FormMainServicios.h"
#include "Rueda.h"
#include "RuedaSidePanel.h"
#include "SesionCarta.h"

class QAbstractButton;
class TFormMain;
class TImageList;
class QImage;

// What one paint draws, complete: nothing in it is computed or read at paint.
struct TWheelScene {
    bool HayCarta = false;  // the radix has its bodies: the side panel is drawn
    bool Doble = false;
    Int32 KindInterna = 0, KindExterna = 0;
    TCartaData Interna, Externa;
    TRuedaConfig Config;
    // Outer and Config are set to this scene's at paint.
    Rueda::TRuedaOpciones Opciones;
    TSidePanelContext PanelInterno;
    TSidePanelExtContext PanelExterno;  // double wheel only
    const TImageList* Glifos = nullptr;
};

class TWheelViewGlue {
public:
    // Subscribes the wheel's scene to the window's chart session.
    explicit TWheelViewGlue(TFormMain* owner);

    // Single wheel at start-up; also connects the kind lists and mode buttons.
    void InitSingleWheel();
    void SetDoubleWheel(bool doble);
    // rbTablaVectoresSimple / rbTablaVectoresDoble clicked.
    void TableModeChanged();
    void InnerKindChanged();
    void OuterKindChanged();
    // sbsSwitch: the two kinds exchanged.
    void SwapKinds();
    // The pull for the kinds shown: the event chart for a transit ring, the
    // chart set at the event for a progressed one. Commands only: a view
    // told of a change reads the session as it is.
    void EnsureRingCharts();

    Int32 InnerKind() const;
    Int32 OuterKind() const;
    bool IsDouble() const;
    // The radix of the chart set has its 13 bodies.
    bool HasChart() const;
    // The kinds the wheel and the vectors table show read the event: the
    // inner kind is a transit kind, or the table is double and the outer is.
    static bool KindsFollowEvent(const TFormMain& f);

    TCartaData GetChartOfKind(Int32 kind) const;
    TSidePanelContext FillInnerContext(Int32 kind) const;
    TSidePanelExtContext FillOuterContext(Int32 kind) const;

    // The ring charts the kinds ask for, then the scene again and a repaint.
    void InvalidateWheel();
    // The scene again from the session as it is, and a repaint.
    void DibujarEscena();
    void ResizeWheel();
    // Reads the session and the widgets into the scene; writes nothing else.
    void UpdateScene();
    const TWheelScene& Scene() const { return escena_; }
    // pbxRueda's paint event.
    void PaintWheel();
    // The wheel and side panel as PaintWheel copies them; a null image for a
    // size of zero.
    QImage RenderWheel(int width, int height);
    // The same drawing on any canvas of that size.
    void PaintWheelOn(TCanvas& canvas, int width, int height) const;

    // ---- The choices, without the window ----
    static std::string KindCaption(Int32 kind);
    // The chart a ring of the kind shows: the synastry unit's while its mode
    // is on, else the chart set's with the window's outer chart.
    static void ChartOfKind(const TCalculoCarta& set, const CalcAstrol::TCartaExternaFija& externa,
                            Int32 kind, TCartaData& chart);
    // Local date and time of day of an event moment (universal time) at a
    // zone; before 1900 on the continuous day count. An invalid moment takes
    // the panel's date and time where they read.
    static void EventLocalDateTime(const TFormMainServicios& host, double moment, double zone,
                                   double& fecha, double& hora);
    // What the outer context adds from the outer-wheel modes, and the event
    // panel's status text.
    struct TExtrasExternos {
        std::function<void(TSidePanelExtContext&)> EncabezadoReporte;
        std::string EstadoPanel;
    };
    // Read only: the event chart is cast before (EnsureRingCharts).
    static TSidePanelContext InnerContext(const TFormMainServicios& host, Int32 kind,
                                          const TImageList* glifos);
    static TSidePanelExtContext OuterContext(const TFormMainServicios& host, Int32 kind,
                                             const TImageList* glifos,
                                             const TExtrasExternos& extras);
    // The wheel's rectangle beside the side panel: the content rectangle,
    // narrowed to lie between the two columns where they would overlap it.
    static TRect WheelRect(const TRect& full, bool hasChart);

private:
    void RefrescarTablaOContador();
    // The toolbar's single and double wheel buttons.
    QAbstractButton* BotonSimple() const;
    QAbstractButton* BotonDoble() const;
    TFormMain* FormMain;
    bool conectado_ = false;
    TWheelScene escena_;
    TSesionCarta::TSuscripcion suscripcion_;
};
