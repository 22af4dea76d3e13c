#pragma once
// Display positions of the bodies of one wheel ring: bodies that lie close
// together are spread apart, by the configured gap and, when the ring's
// labels are given, by as much as their drawn size needs. No Qt.
#include <array>

#include "ComunData.h"

namespace Rueda {

struct TPlanetaVis {
    bool Visible = false;
    Extended TrueLon = 0;
    Extended DrawLon = 0;
    Int32 Sign = 0;
    Byte Retro = 0;
    TColor Color = 0;
    Int32 Deg = 0, Min = 0, Sec = 0;
};
using TPlanetaVisArray = std::array<TPlanetaVis, 12>;  // bodies 1..12 at 0..11

// The labels of a body's stack, each on its own circle.
enum TFilaEtiqueta { FilaGlifo, FilaGrados, FilaMinutos, FilaSegundos, FilaSigno, FilaRx };
constexpr int kFilasEtiqueta = 6;

// What a ring draws around its bodies, as measured on the canvas: each label
// is centred on the point of its circle at the body's display angle.
struct TEtiquetasAnillo {
    Extended Giro = 0;  // the wheel's rotation: screen angle = Giro + position
    std::array<Int32, kFilasEtiqueta> Radio{};  // radius of each row in pixels
    struct TTamano {
        Int32 Ancho = 0, Alto = 0;  // 0: the body has no label in that row
    };
    std::array<std::array<TTamano, kFilasEtiqueta>, 12> Tamano{};  // bodies 1..12 at 0..11
    Int32 Margen = 1;  // pixels kept clear between the labels of two bodies
};

// Lays the ring out. Without labels: the configured spreading alone. With
// them, when that spreading leaves labels of two bodies closer than the
// margin, close bodies are spread by what their labels need at their radius
// and the wheel's rotation (never by less than minGap). The result is the
// number of pairs of labels of different bodies still too close (0 when
// they fit, and always without labels); when no spreading makes them fit,
// vis holds the layout that leaves the fewest.
int LayoutPlanets(const InfoPlanetas& bodies, TPlanetaVisArray& vis, bool ascensional,
                  Extended reference, Extended minGap, bool outer,
                  const TEtiquetasAnillo* etiquetas = nullptr);

// Pairs of labels of different visible bodies that come closer than the margin.
int ChoquesEtiquetas(const TPlanetaVisArray& vis, const TEtiquetasAnillo& etiquetas);

}  // namespace Rueda
