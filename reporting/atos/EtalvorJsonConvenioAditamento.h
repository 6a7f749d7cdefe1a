#pragma once
// Court document of an amendment of an agreement (CADCONVADITAMENTO): the agreement's document
// with the amendment's description, dates and value, numbered NUMCONV + "A" + term number + "/" +
// term year, with `numeroSuperior` the agreement's number, the amendment's documents and the
// parent agreement's participants and publication. Receipt on ('CADCONVADITAMENTO', key).
#include "reporting/atos/EtalvorJsonConvenio.h"

class TEtalvorJsonConvenioAditamento : public TEtalvorJsonConvenio {
public:
    TEtalvorJsonConvenioAditamento(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP)
        : TEtalvorJsonConvenio(aFDCnx, aCadcli, aFluxoZOMP, true)
    {
    }
};
