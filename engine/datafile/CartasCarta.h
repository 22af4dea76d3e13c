#pragma once
// The chart-list entry and the reads of the chart list that need no window:
// the short entry of a person, the full person of a chart id and the highest
// chart id of a data file. Every call opens the file afresh or through the
// data-file cache; nothing is kept between calls.
#include <filesystem>
#include <string>

#include "AgeFile.h"
#include "RtlTypes.h"

// One chart of the chart list, copied by value.
struct TCarta {
    Int32 Id = 0;  // id of the person line
    std::string Nombre;
    std::string Apellidos;
    Int32 Sexo = 0;       // 0 female, 1 male
    double FechaNac = 0;  // birth date part
    double Hora = 0;      // birth time of day
    Int32 LocID = 0;      // birth place, -1 none
    Int32 TZHoras = 0;
    Int32 TZMinutos = 0;
    std::string Lugar;  // always empty when built from a person
};

namespace Cartas {

// Country, place name, AnioAC, ModoHora and the events are not carried.
TCarta TCartaDesdePersona(const TPersona& Persona, Int32 Id);

// The person of chart Id with country, place name and zone from its birth
// place; False (and an empty person) when the file or the chart is missing.
bool ReadPersona(const std::filesystem::path& Path, Int32 Id, TPersona& Persona);
// Carta is written only on success.
bool GetCarta(const std::filesystem::path& Path, Int32 Id, TCarta& Carta);
// Highest id of the person lines read afresh from the file; 0 when there is
// none or the file is missing. Ids that do not read are skipped.
Int32 MaxPersonId(const std::filesystem::path& Path);

}  // namespace Cartas
