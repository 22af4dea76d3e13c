// The view and event-panel controllers as far as the window frame needs them.
#include "MainForm.h"
#include "MainForm_Pendiente.h"
#include "MainForm_Sucesos.h"

