// The builders of the bids family, one line each (see BuildersAtos.h).
#include "reporting/atos/BuildersAtos.h"

void RegistraBuildersLicitacao()
{
}
