// The builders of the bids family, one line each (see BuildersAtos.h).
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/EtalvorJsonCompraDireta.h"
#include "reporting/atos/EtalvorJsonHomologacaoLicitacao.h"
#include "reporting/atos/EtalvorJsonNovaPublicacaoLicitacao.h"
#include "reporting/atos/EtalvorJsonOcorrencia.h"
#include "reporting/atos/EtalvorJsonPrePubLicitacao.h"
#include "reporting/atos/EtalvorJsonPubLicitacao.h"

// Each line takes the registry's mutex on its own, and that mutex cannot be locked twice by one
// thread, so call this without holding it. A class lacking the three-pointer constructor that the
// factory calls stops the build here.
void RegistraBuildersLicitacao()
{
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonPrePubLicitacao);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonPubLicitacao);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonNovaPublicacaoLicitacao);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonHomologacaoLicitacao);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonCompraDireta);
    VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonOcorrencia);
}
