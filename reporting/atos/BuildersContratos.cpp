// The builders of the contracts family, one line each (see BuildersAtos.h).
#include "reporting/atos/BuildersAtos.h"

void RegistraBuildersContratos()
{
}
