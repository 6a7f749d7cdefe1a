// The contract fixtures load with every script of the demo's accounting database, and the
// documents of the family build on that database in both exercises.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonContrato.h"
#include "reporting/atos/EtalvorJsonContratoAditamento.h"
#include "reporting/atos/EtalvorJsonContratoMedicao.h"
#include "reporting/atos/EtalvorJsonConvenioAditamento.h"
#include "reporting/atos/EtalvorJsonNovaPublicacaoContrato.h"
#include "reporting/atos/EtalvorJsonSituacaoObra.h"

using namespace contratos_teste;

namespace {

#define Q QStringLiteral

// A plain TEST with no database mode as parameter: one demo database serves both exercises.
TEST(DemoContratos, DocumentsOfTheFamilyBuildOnTheDemoDatabase)
{
    const QStringList scripts = ScriptsDemo();
    // Checked before the database is built, so a script missing from the list shows up as such and
    // not as a document that fails to build.
    ASSERT_TRUE(scripts.contains(Q("schema/contratos.sql")));
    ASSERT_TRUE(scripts.contains(Q("data/contratos.sql")));
    BaseDemo demo;
    for (int exercicio : {2025, 2026}) {
        SCOPED_TRACE(exercicio);
        // Must precede the builds of each round, because the exercise decides the layout.
        demo.Exercicio(exercicio);
        const Json::Value contrato = demo.Monta<TEtalvorJsonContrato>(Q("22001"));
        EXPECT_EQ(Json::ValueText(contrato["numeroEdital"]), Q("LIC-2025-15"));
        // The budget element belongs to the 2026 layout only; in 2025 the key must be absent, not
        // just empty.
        EXPECT_EQ(contrato.contains("dotacaoOrcamentaria"), exercicio == 2026);
        // The result is dropped: for this kind the test asks only that the document builds.
        demo.Monta<TEtalvorJsonContratoAditamento>(Q("22101"));
        demo.Monta<TEtalvorJsonConvenio>(Q("22301"));
        demo.Monta<TEtalvorJsonConvenioAditamento>(Q("22351"));
        // "20265" is May 2026. The same period is built in both exercises and must give two
        // situations each time.
        const Json::Value situacao = demo.Monta<TEtalvorJsonSituacaoObra>(Q("20265"));
        EXPECT_EQ(situacao["situacoes"].size(), 2u);
        demo.Monta<TEtalvorJsonContratoMedicao>(Q("22431"));
        demo.Monta<TEtalvorJsonNovaPublicacaoContrato>(Q("22043"));
    }
}

} // namespace
