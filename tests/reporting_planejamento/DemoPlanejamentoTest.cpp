// The planning fixtures load with every script of the demo's accounting database, and the planning
// data module and documents work on that database in both year forms.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/DmPlanejamentoOrcamentario.h"
#include "reporting/planejamento/EtalvorJsonLDOInicial.h"
#include "reporting/planejamento/EtalvorJsonLOA.h"
#include "reporting/planejamento/EtalvorJsonPPAInicial.h"

using namespace planejamento_teste;
using envio_teste::ScriptsDemo;

namespace {

#define Q QStringLiteral

TEST(DemoPlanejamento, PlanningDocumentsBuildOnTheDemoDatabase)
{
    const QStringList scripts = ScriptsDemo();
    // Both names must be in the demo's own list; a missing one ends the test here, before a
    // database is built without the planning tables or rows.
    ASSERT_TRUE(scripts.contains(Q("schema/planejamento.sql")));
    ASSERT_TRUE(scripts.contains(Q("data/planejamento.sql")));
    TestDatabase db(DbMode::Embedded, scripts);
    auto cnx = db.connect();
    // The two years fall on either side of a plan change: 2025 is column 4 of the plan 2022-2025,
    // 2026 is column 1 of the plan 2026-2029.
    for (int exercicio : {2025, 2026}) {
        SCOPED_TRACE(exercicio);
        // Set before the objects below are constructed; they are made anew in each pass, so none
        // carries 2025 over into 2026.
        cnx->execute(Q("UPDATE CADCLI SET MEXER = :A"), {{Q("A"), QString::number(exercicio)}});
        TCadCli cadcli(cnx.get(), -1);
        TdmPlanejamentoOrcamentario dm(cnx.get(), &cadcli);
        dm.CarregaDadosANO(exercicio);
        for (TFDQuery* q : {dm.qryPPAInicial.get(), dm.qryLDO.get(), dm.qryLOA.get(), dm.qryMetaRealizada.get(),
                            dm.qryAltOrcDecretos.get(), dm.qryLeiAlt.get()}) {
            q->Open();
            EXPECT_TRUE(q->Active()) << q->Name.toStdString();
        }
        EXPECT_EQ(dm.qryPPAInicial->RecordCount(), 1);
        TEtalvorJsonPPAInicial ppa(cnx.get(), &cadcli, nullptr);
        TEtalvorJsonLDOInicial ldo(cnx.get(), &cadcli, nullptr);
        TEtalvorJsonLOA loa(cnx.get(), &cadcli, nullptr);
        // The list type is spelled out because pointers to three different classes give auto no
        // common type to deduce.
        for (TEtalvorJsonPadrao* b : std::initializer_list<TEtalvorJsonPadrao*>{&ppa, &ldo, &loa}) {
            QString erro;
            // Monta fills erro only on a refusal, so a failure prints the builder's own messages.
            EXPECT_FALSE(Monta(*b, erro).is_null()) << erro.toStdString();
        }
    }
}

} // namespace
