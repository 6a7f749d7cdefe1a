// Paths of the budget-execution kinds by exercise: the first layout up to 2025, "/v2" from 2026
// on, for every builder.
#include "AmbienteExecucao.h"

#include "reporting/execucao/EtalvorJsonEmpenho.h"
#include "reporting/execucao/EtalvorJsonEmpenhoPosterior.h"
#include "reporting/execucao/EtalvorJsonEstornoEmpenho.h"
#include "reporting/execucao/EtalvorJsonEstornoLiquidacao.h"
#include "reporting/execucao/EtalvorJsonEstornoPagamento.h"
#include "reporting/execucao/EtalvorJsonLiquidacao.h"
#include "reporting/execucao/EtalvorJsonPagamento.h"

#include <functional>

namespace {

// Compares the path each kind of document builder gives for exercises 2025, 2026 and 2027 with the
// expected one. Novo creates a builder behind its base class with three null pointers, which is
// enough here because the tests only set fields and call GetURI. The case table pairs each factory
// with its first-layout path, and the loop puts "/v2" before it for the two later years.
template <class B>
std::unique_ptr<TEtalvorJsonPadrao> Novo()
{
    return std::make_unique<B>(nullptr, nullptr, nullptr);
}

TEST(CaminhosExecucao, EveryKindTakesV2FromExercise2026)
{
    struct Caso {
        // A factory and not a finished builder: a braced list copies its elements into the vector,
        // and a unique_ptr cannot be copied.
        std::function<std::unique_ptr<TEtalvorJsonPadrao>()> cria;
        QString caminho;
    };
    const std::vector<Caso> casos = {
        {Novo<TEtalvorJsonEmpenho>, QStringLiteral("/execucaoorcamentaria/empenho/enviar")},
        {Novo<TEtalvorJsonLiquidacao>, QStringLiteral("/execucaoorcamentaria/liquidacao/enviar")},
        {Novo<TEtalvorJsonPagamento>, QStringLiteral("/execucaoorcamentaria/pagamentoempenho/enviar")},
        {Novo<TEtalvorJsonEstornoEmpenho>, QStringLiteral("/execucaoorcamentaria/estornoempenho/enviar")},
        {Novo<TEtalvorJsonEstornoLiquidacao>, QStringLiteral("/execucaoorcamentaria/estornoliquidacao/enviar")},
        {Novo<TEtalvorJsonEstornoPagamento>, QStringLiteral("/execucaoorcamentaria/estornopagamento/enviar")},
        {Novo<TEtalvorJsonEmpenhoSemContrato>, QStringLiteral("/execucaoorcamentaria/empenhosemcontrato/enviar")},
        {Novo<TEtalvorJsonEmpenhoSemLicitacao>, QStringLiteral("/execucaoorcamentaria/empenhosemlicitacao/enviar")},
        {Novo<TEtalvorJsonEmpenhoSemConvenio>, QStringLiteral("/execucaoorcamentaria/empenhosemconvenio/enviar")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        // One builder goes through the three years, so GetURI must follow the current LExercicio
        // and not keep an earlier path.
        auto b = c.cria();
        for (const auto& [ano, esperado] : {std::pair{2025, c.caminho}, std::pair{2026, QStringLiteral("/v2") + c.caminho},
                                            std::pair{2027, QStringLiteral("/v2") + c.caminho}}) {
            b->LExercicio = ano;
            EXPECT_EQ(b->GetURI(), esperado) << ano;
        }
    }
    // A devolution posts to the payment reversal's path.
    TEtalvorJsonEstornoPagamento d(nullptr, nullptr, nullptr);
    // The flag must not change the path: the expected text is the one the table gives for this
    // builder without it.
    d.FDevolucao = true;
    d.LExercicio = 2026;
    EXPECT_EQ(d.GetURI(), QStringLiteral("/v2/execucaoorcamentaria/estornopagamento/enviar"));
}

} // namespace
