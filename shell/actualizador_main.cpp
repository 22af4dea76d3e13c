// The install program: started detached by the updater, it waits for the
// program to end and installs the downloaded archive. No window, no restart.
#include "Actualizador.h"

int main(int argc, char** argv) {
    const AppUpdate::TVerificador verificador(AppUpdate::ClavesIncorporadas());
    return Actualizador::Principal(argc, argv, verificador);
}
