// The builders of the contracts family, one line each (see BuildersAtos.h).
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/EtalvorJsonContrato.h"
#include "reporting/atos/EtalvorJsonContratoAditamento.h"
#include "reporting/atos/EtalvorJsonContratoMedicao.h"
#include "reporting/atos/EtalvorJsonConvenioAditamento.h"
#include "reporting/atos/EtalvorJsonNovaPublicacaoContrato.h"
#include "reporting/atos/EtalvorJsonSituacaoObra.h"

// The macro turns the class name into the text a run is looked up by, so renaming a class here
// also changes its key and the member table must follow. A builder left out still compiles and
// fails when its run starts.
void RegistraBuildersContratos()
{
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonContrato);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonContratoAditamento);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonConvenio);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonConvenioAditamento);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonSituacaoObra);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonContratoMedicao);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonNovaPublicacaoContrato);
}
