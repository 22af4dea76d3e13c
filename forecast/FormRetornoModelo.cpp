/*
 * Keeps the state behind the return windows and the lunations window, runs their searches and
 * writes their texts. Each TDescripcion row tells TRetornoModelo which search to use, which input
 * it takes and which messages to give. A search works on local values and stores them only once
 * its moment is accepted; HayResultado then opens the getters, which answer false until that
 * point. Reubicar casts a stored result again for another moment and place. TLunacionesModelo
 * follows the same pattern on LunacionesGeo, but drops its old result before searching.
 */
#include "FormRetornoModelo.h"

#include <cstdio>

#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"
#include "LunacionesGeo.h"
#include "TextUtil.h"

namespace FormRetornoModelo {

namespace {

// The text is cut at 95 characters, which is ample for the 19 of a date and time. The arguments
// must match the format in number and type, as with any printf call.
std::string Fmt(const char* f, auto... a) {
    char b[96];
    std::snprintf(b, sizeof b, f, a...);
    return b;
}

}  // namespace

// Rows are filled by position, so a new field in TDescripcion needs a value at the same place in
// all seven. TRetornoModelo keeps a reference to its row, which therefore has to outlive the
// model. A body name in the fourth place makes Verificar demand the JPL files.
const TDescripcion Venus{&RetornosGeo::Venus,
                         "TFormVenusReturn",
                         "Retorno de Venus Geometrico",
                         "Venus",
                         "No se encontro un retorno de Venus en la ventana de busqueda (700 dias "
                         "desde la fecha de referencia). Verifique las efemerides instaladas.",
                         "lblArmcVrDms",
                         TEntrada::Anio,
                         {},
                         true,
                         360};
const TDescripcion Mercurio{&RetornosGeo::Mercurio,
                            "TFormMercuryReturn",
                            "Retorno de Mercurio Geometrico",
                            "Mercurio",
                            "No se encontro un retorno de Mercurio en la ventana de busqueda (450 "
                            "dias desde la fecha de referencia). Verifique las efemerides "
                            "instaladas.",
                            "lblArmcMrDms",
                            TEntrada::Anio,
                            {},
                            true,
                            360};
const TDescripcion Marte{&RetornosGeo::Marte,
                         "TFormMarsReturn",
                         "Retorno de Marte Geometrico",
                         "Marte",
                         "No se encontro un retorno de Marte en la ventana de busqueda (1000 dias "
                         "desde la fecha de referencia). Verifique las efemerides instaladas.",
                         "lblArmcMrDms",
                         TEntrada::Anio,
                         {},
                         true,
                         360};
// The cycle texts are only labels. GetCiclo works from the position, so "36" at index 2 means the
// third return; inserting or reordering items changes what is calculated.
const TDescripcion Jupiter{&RetornosGeo::Jupiter,
                           "TFormJupiterReturn",
                           "Retorno de Jupiter Geometrico",
                           "Jupiter",
                           "No se encontro el retorno de Jupiter para ese ciclo. Verifique las "
                           "efemerides instaladas.",
                           "lblArmcJrDms",
                           TEntrada::Ciclo,
                           {"12", "24", "36", "48", "60", "72", "84", "96"},
                           false,
                           360};
const TDescripcion Saturno{&RetornosGeo::Saturno,
                           "TFormSaturnReturn",
                           "Retorno de Saturno Geometrico",
                           "Saturno",
                           "No se encontro el retorno de Saturno para ese ciclo. Verifique las "
                           "efemerides instaladas.",
                           "lblArmcSrDms",
                           TEntrada::Ciclo,
                           {"29", "59", "88"},
                           false,
                           360};
// The null body name has two effects: Verificar does not ask for JPL files, and a failed search
// does not add their range to the message.
const TDescripcion Nodo{&RetornosGeo::Nodo,
                        "TFormNodeReturn",
                        "Retorno del Nodo Geometrico",
                        nullptr,
                        "No se encontro el retorno del Nodo para ese ciclo.",
                        "lblArmcNrDms",
                        TEntrada::Ciclo,
                        {"19", "37", "56", "74", "93"},
                        false,
                        360};
// The not-found text here serves the first return of the month; a missing second one is reported
// with TextoSegundoLunar.
const TDescripcion Luna{&RetornosGeo::Luna,
                        "TFormLunarReturn",
                        "Retorno Lunar Geometrico",
                        nullptr,
                        "No se encontro un retorno lunar para ese mes.",
                        "lblArmcLrDms",
                        TEntrada::Mes,
                        {},
                        true,
                        534};

// The order is fixed, because the window takes the combo index plus 1 as the month number.
const std::vector<const char*> Meses = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                        "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

// Day first, unlike TLunacionesModelo::FormatearFechaHora: 5 March 2024 at 14:07:09 gives
// "05/03/2024 14:07:09". Milliseconds are dropped, not rounded.
std::string FechaHoraTexto(double Momento) {
    int y, m, d, h, mi, s, ms;
    if (!HistoricoTime::FechaValida(Momento) ||
        !DateTimeRtl::DecodeDateTime(Momento, y, m, d, h, mi, s, ms))
        return {};
    return Fmt("%.2d/%.2d/%.4d %.2d:%.2d:%.2d", d, m, y, h, mi, s);
}

std::string TextoLunacionSinJPL() {
    // Two lines of the window's result label.
    return "No hay efemerides JPL instaladas: copie un archivo JPL DE en " +
           JPLEngine::CarpetaJPL() + " y reinicie Quorvalind.";
}

// Cuerpo must not be null, since it is joined to a std::string; Verificar calls this only for rows
// that have a body name.
std::string MensajeJPL(const char* Cuerpo) {
    return std::string("El Retorno de ") + Cuerpo + " requiere las efemerides JPL/NASA instaladas.\n\n" +
           JPLEngine::ComoInstalar();
}

// No selection (-1) and the first item (0) both give 1, and index 2 gives 3. AjustarCiclo then
// holds the value within what the member allows.
int GetCiclo(const TDescripcion& D, int Indice) {
    return RetornosGeo::AjustarCiclo(*D.Miembro, Indice < 0 ? 1 : Indice + 1);
}

// The chart fields keep their old contents, but with HayResultado false the getters refuse them,
// so a chart of the previous person is not handed out. The person is stored before the host is
// asked for the natal data.
void TRetornoModelo::AsignarPersona(const TPersona& p) {
    Persona = p;
    Ocupado = false;
    HayResultado = false;
    PedirDatosNatales();
}

// The host fills Datos in place. Without a callback the data given at opening stay in use.
void TRetornoModelo::PedirDatosNatales() {
    if (Callbacks.OnPrepararDatosNatales) Callbacks.OnPrepararDatosNatales(Datos);
}

// The host writes into local values, so an answer of false leaves the present place untouched even
// if it has changed them.
void TRetornoModelo::ActualizarReubicacion() {
    double la = 0, lo = 0, z = 0;
    if (Callbacks.OnReubicacion && Callbacks.OnReubicacion(la, lo, z)) {
        Latitud = la;
        Longitud = lo;
        Zona = z;
    }
}

std::string TRetornoModelo::Titulo() const {
    // The outer Trim removes the space left over when one part is empty: "Ana" without surname
    // gives "Ana", and two empty parts give an empty text that becomes "(sin persona)".
    std::string n =
        TextUtil::Trim(TextUtil::Trim(Persona.Nombre) + " " + TextUtil::Trim(Persona.Apellidos));
    if (n.empty()) n = "(sin persona)";
    return std::string(D.Titulo) + " - " + n;
}

std::string TRetornoModelo::Etiqueta() const {
    if (!HayResultado) return TextoSinResultado;
    return "Retorno: " + FechaHoraTexto(Momento) + "   ARMC: " + RevSolarGeo::FormatoGMS(Carta.ARMC);
}

// The birth date is checked first, so a person without one gets that message even when the JPL
// files are missing too.
std::string TRetornoModelo::Verificar() const {
    if (!AgeFile::PersonaTieneFechaHora(Persona)) return TextoSinFecha;
    if (D.Cuerpo && !JPLEngine::Activo()) return MensajeJPL(D.Cuerpo);
    return {};
}

// The search fills local variables, so a failure leaves the stored chart, its moment and
// HayResultado as they were, and the label can go on showing the earlier result.
bool TRetornoModelo::Calcular(const RetornosGeo::TParametro& Parametro, std::string& Mensaje) {
    Mensaje.clear();
    double m = 0;
    TCartaData c;
    InfoCasas cus, ar;
    RetornosGeo::CalcularRetorno(*D.Miembro, Persona, Parametro, m, cus, ar, Datos, Latitud,
                                 Longitud, Zona, nullptr, c);
    if (!RetornosGeo::Aceptado(*D.Miembro, m)) {
        // The whole comparison is the condition: only a lunar search for the second return gets
        // the special text, and the other cases take the row's own message.
        Mensaje = D.Entrada == TEntrada::Mes && Parametro.Cual == 2 ? TextoSegundoLunar
                                                                     : D.NoEncontrado;
        // The searches that read the JPL file end here outside its range.
        if (D.Cuerpo) Mensaje += "\n\n" + JPLEngine::DescribirRango() + ".";
        return false;
    }
    Carta = c;
    Cuspides = cus;
    CirculoAR = ar;
    Momento = m;
    HayResultado = true;
    return true;
}

// Does nothing without a result or with a moment the member does not accept. The new place stays
// in the model, so the next calculation uses it unless OnReubicacion supplies another.
void TRetornoModelo::Reubicar(double m, double la, double lo, double z) {
    if (!HayResultado || !RetornosGeo::Aceptado(*D.Miembro, m)) return;
    Latitud = la;
    Longitud = lo;
    Zona = z;
    Momento = m;
    RetornosGeo::CalcularCartaEnLugar(m, la, lo, Carta, Cuspides, CirculoAR);
}

bool TRetornoModelo::GetCartaRetorno(TCartaData& c) const {
    if (!HayResultado) return false;
    c = Carta;
    return true;
}

bool TRetornoModelo::GetPosicionesRetorno(InfoCasas& cus, InfoCasas& ar) const {
    cus.clear();
    ar.clear();
    // Index 12 must exist, hence at least 13 entries. The outputs are cleared beforehand, so a
    // false answer leaves them empty and not with the caller's old values.
    if (!HayResultado || Cuspides.size() < 13) return false;
    cus = Cuspides;
    ar = CirculoAR;
    return true;
}

// Anillo is written only at the end, so a false answer leaves it unchanged. With an open model the
// call also moves that model's stored result to the new moment and place.
bool CalcularCartaRetornoParaRueda(const TDescripcion& D, TRetornoModelo* Abierto,
                                   TCartaData& Anillo, double Momento, double Latitud,
                                   double Longitud, double Zona) {
    // Needed above all for a closed window, whose branch casts the chart without a further check
    // of the moment.
    if (!RetornosGeo::Aceptado(*D.Miembro, Momento)) return false;
    TCartaData c;
    InfoCasas cus, ar;
    if (Abierto) {
        Abierto->Reubicar(Momento, Latitud, Longitud, Zona);
        if (!Abierto->GetCartaRetorno(c)) return false;
        // Without usable stored cusps, the ring takes the houses held in the chart itself.
        if (!Abierto->GetPosicionesRetorno(cus, ar)) {
            cus = c.Casas;
            ar = c.CasasAR;
        }
    } else {
        RetornosGeo::CalcularCartaEnLugar(Momento, Latitud, Longitud, c, cus, ar);
    }
    RetornosGeo::ArmarAnillo(Anillo, c, cus, ar, Zona);
    return true;
}

// Unlike the return search, this one drops the earlier result at once, so after a failure the
// getters answer false. It always asks for the first such phase of the month.
std::string TLunacionesModelo::Calcular(int Anio, int Mes, bool Llena) {
    HayResultado = false;
    const int fase = Llena ? 1 : 0;
    double m = 0;
    TCartaData c;
    InfoCasas cus, ar;
    LunacionesGeo::CalcularLunacion(Anio, Mes, fase, 1, m, cus, ar, Latitud, Longitud, Zona,
                                    nullptr, c);
    if (!HistoricoTime::FechaValida(m)) {
        // The causes are told apart in order: no engine active, then a month within the files
        // whose search still failed, then a month whose search days the files do not reach.
        if (!JPLEngine::Activo()) return TextoLunacionSinJPL();
        return std::string(LunacionesGeo::MesCubierto(Anio, Mes) ? TextoLunacionFallo
                                                                 : TextoLunacionFueraDeRango) +
               " " + JPLEngine::DescribirRango() + ".";
    }
    Carta = c;
    Cuspides = cus;
    CirculoAR = ar;
    Momento = m;
    Fase = fase;
    HayResultado = true;
    // HayResultado and Fase have to be set by now, because GetNombreFase reads both; without a
    // result it answers "Luna Nueva" whatever was asked.
    return GetNombreFase() + ": " + FormatearFechaHora(m) + " TU";
}

std::string TLunacionesModelo::GetNombreFase() const {
    return HayResultado && Fase == 1 ? "Luna Llena" : "Luna Nueva";
}

bool TLunacionesModelo::GetCartaLunacion(TCartaData& c) const {
    if (!HayResultado) return false;
    c = Carta;
    return true;
}

bool TLunacionesModelo::GetPosicionesLunacion(InfoCasas& cus, InfoCasas& ar) const {
    cus.clear();
    ar.clear();
    if (!HayResultado) return false;
    cus = Cuspides;
    ar = CirculoAR;
    return true;
}

// The same moment that FechaHoraTexto writes as "05/03/2024 14:07:09" becomes "03/05/2024
// 14:07:09" here. Only a failed decoding gives an empty text.
std::string TLunacionesModelo::FormatearFechaHora(double Momento) {
    int y, m, d, h, mi, s, ms;
    if (!DateTimeRtl::DecodeDateTime(Momento, y, m, d, h, mi, s, ms)) return {};
    return Fmt("%.2d/%.2d/%.4d %.2d:%.2d:%.2d", m, d, y, h, mi, s);
}

}  // namespace FormRetornoModelo
