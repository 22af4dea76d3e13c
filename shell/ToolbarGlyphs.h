#pragma once
// The toolbar's icons: square buttons as high as their panel, one pixel
// apart, each with its icon file drawn at 80 % of the button.
#include <string>
#include <vector>

class QAbstractButton;

namespace ToolbarGlyphs {

struct TCaja {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TCaja&, const TCaja&) = default;
};

struct TDisposicion {
    std::vector<TCaja> Botones;
    // How far the other controls right of the buttons' left edge move right.
    int Desplazamiento = 0;
    int Izquierda = 0;
};

// The buttons' size is the parent's client height when the parent is a panel,
// else the first button's height; at least 16, vertically centred.
TDisposicion Disponer(int altoCliente, bool padreEsPanel, const std::vector<TCaja>& botones);

// Side of the drawn icon inside a button of w x h, and its size scaled from
// an icon picture of iw x ih.
int LadoIcono(int w, int h);
void TamanoIcono(int iw, int ih, int objetivo, int& w, int& h);

// Full path of an icon file: in the program folder, else one folder up, else
// the first form (which then does not exist).
std::string RutaIcono(const std::string& appDir, const std::string& relativa);

// Lays the buttons out and gives each the icon of its path (an empty path
// leaves it alone).
void ApplyToolbarGlyphs(const std::vector<QAbstractButton*>& botones,
                        const std::vector<std::string>& rutas);

}  // namespace ToolbarGlyphs
