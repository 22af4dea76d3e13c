#pragma once
// What a return window or the lunations window holds and does, without
// widgets: the person and natal record, the place of results, the result
// and its texts. The seven return windows differ only by their row below.
#include <string>
#include <vector>

#include "AgeFile.h"
#include "ComunData.h"
#include "RetornosGeo.h"
#include "RevSolarGeo.h"

namespace FormRetornoModelo {

using RevSolarGeo::TCallbacksRetorno;
using RevSolarGeo::TDatosNatalesRetorno;

constexpr const char* TextoSinFecha = "La persona no tiene fecha de nacimiento valida.";
constexpr const char* TextoSinResultado = "Retorno: ---   ARMC: ---";

enum class TEntrada { Anio, Ciclo, Mes };

struct TDescripcion {
    const RetornosGeo::TMiembro* Miembro;
    const char* Clase;
    const char* Titulo;
    const char* Cuerpo;  // in the JPL message; nullptr when no DE file is needed
    const char* NoEncontrado;
    const char* Etiqueta;  // objectName of the result label
    TEntrada Entrada;
    std::vector<const char*> Ciclos;
    bool Aviso1900;
    int Ancho;
};

extern const TDescripcion Venus, Mercurio, Marte, Jupiter, Saturno, Nodo, Luna;

constexpr const char* TextoSegundoLunar = "Ese mes solo tiene 1 retorno lunar (no hay un 2do).";
extern const std::vector<const char*> Meses;

// "dd/mm/yyyy hh:nn:ss"; empty for an invalid moment.
std::string FechaHoraTexto(double Momento);
std::string MensajeJPL(const char* Cuerpo);
// k of the selected item (index + 1, 1 without a selection), clamped.
int GetCiclo(const TDescripcion& D, int Indice);

class TRetornoModelo {
public:
    explicit TRetornoModelo(const TDescripcion& d) : D(d) {}
    const TDescripcion& D;

    TCallbacksRetorno Callbacks;
    TPersona Persona;
    TDatosNatalesRetorno Datos;
    double Latitud = 0, Longitud = 0, Zona = 0;  // east positive

    bool Ocupado = false;
    bool HayResultado = false;
    bool AvisoAnterior1900 = false;
    TCartaData Carta;
    InfoCasas Cuspides, CirculoAR;
    double Momento = 0;

    // The person replaced, the result dropped, the natal data asked anew.
    void AsignarPersona(const TPersona& p);
    void PedirDatosNatales();
    void ActualizarReubicacion();
    void InvalidarResultado() { HayResultado = false; }
    std::string Titulo() const;
    std::string Etiqueta() const;
    // The message that stops "Calcular" before the search, or empty.
    std::string Verificar() const;
    // The search; on failure the message and the earlier result kept.
    bool Calcular(const RetornosGeo::TParametro& Parametro, std::string& Mensaje);
    // The result re-cast at another moment and place (east positive).
    void Reubicar(double Momento, double Latitud, double Longitud, double Zona);

    bool GetCartaRetorno(TCartaData& c) const;
    bool GetPosicionesRetorno(InfoCasas& cus, InfoCasas& ar) const;
};

// The outer ring at a moment and place: the open window's result re-cast
// there (abierto), or cast directly when the window is closed.
bool CalcularCartaRetornoParaRueda(const TDescripcion& D, TRetornoModelo* Abierto,
                                   TCartaData& Anillo, double Momento, double Latitud,
                                   double Longitud, double Zona);

// The lunations window.
constexpr const char* TextoLunacionFallo =
    "No se pudo calcular (verifique que las efemerides DE431 esten activas).";
// The same label without any JPL file installed: how to get one.
std::string TextoLunacionSinJPL();
// The label when the installed files do not reach the days the search reads.
constexpr const char* TextoLunacionFueraDeRango =
    "No se pudo calcular: las efemerides JPL instaladas no cubren ese mes y los 35 dias de cada "
    "lado.";

class TLunacionesModelo {
public:
    double Latitud = 0, Longitud = 0, Zona = 0;  // east positive
    bool HayResultado = false;
    TCartaData Carta;
    InfoCasas Cuspides, CirculoAR;
    double Momento = 0;
    int Fase = 0;
    bool AvisoAnterior1900 = false;

    // The result text of lblResultado after the search.
    std::string Calcular(int Anio, int Mes, bool Llena);
    std::string GetNombreFase() const;
    bool GetCartaLunacion(TCartaData& c) const;
    bool GetPosicionesLunacion(InfoCasas& cus, InfoCasas& ar) const;
    // Month first: "mm/dd/yyyy hh:nn:ss", seconds truncated.
    static std::string FormatearFechaHora(double Momento);
};

}  // namespace FormRetornoModelo
