/*
 * Maps chart numbers 0 to 7 to the members of a calculation, giving null for other numbers.
 */
#include "ComunData.h"

TCartaData* TCalculoCarta::Slot(int i) {
    // Shares the const lookup; removing const is valid because this object is not const.
    return const_cast<TCartaData*>(static_cast<const TCalculoCarta*>(this)->Slot(i));
}

const TCartaData* TCalculoCarta::Slot(int i) const {
    switch (i) {
    case 0: return &Radix;
    case 1: return &Transito;
    case 2: return &DireccionNaibod;
    case 3: return &DireccionNaibodConversa;
    case 4: return &ProgresionSecundaria;
    case 5: return &ArcoSolar;
    case 6: return &DireccionARMC;
    case 7: return &DireccionNaibodLongitud;
    default: return nullptr;
    }
}
