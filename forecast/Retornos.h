#pragma once
// The seven planet returns in one table: for each body its window (title,
// search and controls; the title is the tools entry's caption too), the tools
// entry that opens it, the controller that attaches it to the main window and
// the outer-wheel mode a result turns on.
// The menu entries, the controllers and the windows are built from its rows.
#include <array>

#include "CalcAstrol.h"
#include "FormRetornoModelo.h"
#include "ModosCarta.h"

namespace Retornos {

// In the order the main window creates and frees the controllers.
enum class TCuerpo { Venus, Mercurio, Luna, Jupiter, Saturno, Marte, Nodo };
constexpr int Cantidad = 7;

using TModo = TModoCarta;

struct TRetorno {
    TCuerpo Cuerpo;
    const FormRetornoModelo::TDescripcion& Ventana;
    const char* Entrada;        // the tools entry's name
    const char* Controlador;    // the controller's name, as start-up and tear-down trace it
    TModo Modo;
    // Shown when the "Control de Sucesos" tab is not the active one.
    const char* TextoPestana;
};

const std::array<TRetorno, Cantidad>& Tabla();
const TRetorno& De(TCuerpo c);
inline int Indice(TCuerpo c) { return static_cast<int>(c); }

}  // namespace Retornos
