// The kind queries on the seeded entity (rows and mark columns), the marking a tick writes into
// the protocol ledger, and the counts of the two kind lists.
#include "tests/reporting_atos/AmbienteAtos.h"

#include <QDate>

using namespace atos_teste;

namespace {
// Checks the queries of the legal-acts data module by opening them on seeded data and comparing
// whole columns, as lists of strings, with literal lists. A list comparison covers the values, the
// number of rows and their order at once. The tests that write go through the same datasets: a
// tick on ENVIAR or CANCELAR is posted, and the result is then read back from TCE_PROTOCOLO by
// table, key and sub-kinds. Queries and ledger are both reached through the member `a`, which is
// built for the database mode the test runs under.
class ConsultasTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteAtos a{GetParam()};
};

using Q = std::unique_ptr<TFDQuery> TDmAtosJuridicos::*;
// One row of the table of cases. `consulta` is a pointer to a member, so the table can name a
// query without having a data module at hand. The three lists run in parallel: position i of
// `enviar` and `enviou` belongs to `chaves[i]`, so they must have the same length.
struct CasoConsulta {
    const char* nome;
    Q consulta;
    const char* chave;
    QStringList chaves;   // the entity's records, in the query's order
    QStringList enviar;   // ENVIAR of each
    QStringList enviou;   // ENVIOU_TCE of each
};
// Decodes as UTF-8 because the expected texts carry accents, such as "Não" and "Março". An empty
// literal becomes an empty QString, which Qt compares as equal to a null one.
QStringList L(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}
} // namespace

// The marks belong to a kind, not to a bid: 101 shows ENVIOU_TCE "S" as a pre-publication and at
// the same time ENVIAR "S" as a homologation.
TEST_P(ConsultasTest, EachKindQueryListsTheEntitysRecordsWithTheirMarks)
{
    using D = TDmAtosJuridicos;
    // The pre-publications show three states a record can be in: 101 is sent (N/S), 102 has
    // neither mark (N/N) and 103 is waiting to be sent (S/N). The accreditations are listed by
    // FK_DESFOR because both belong to bid 104, so the bid's key could not tell them apart.
    const std::vector<CasoConsulta> casos = {
        {"pre-publications", &D::qryPrePubLicitacao, "PK_CADLIC", L({"101", "102", "103", "107"}), L({"N", "N", "S", "N"}),
         L({"S", "N", "N", "S"})},
        {"notices", &D::qryPubLicitacao, "PK_PUBLICLIC", L({"201", "205"}), L({"N", "N"}), L({"N", "S"})},
        {"homologations", &D::qryHomologacaoLic, "PK_CADLIC", L({"101"}), L({"S"}), L({"N"})},
        {"direct purchases", &D::qryCompraDireta, "PK_CADLIC", L({"104", "105"}), L({"N", "N"}), L({"S", "N"})},
        {"accreditations", &D::qryCompraDiretaCred, "FK_DESFOR", L({"9001", "9002"}), L({"S", "N"}), L({"N", "N"})},
        {"occurrences", &D::qryOcorrencia, "PK_OCORRENCIALIC", L({"301", "302"}), L({"N", "N"}), L({"N", "N"})},
        {"contracts", &D::qryContrato, "PK_CONTRATOS", L({"401"}), L({"N"}), L({"S"})},
        {"amendments", &D::qryContratoAditamento, "PK_CONTRATOSADITAMENTO", L({"411", "412"}), L({"N", "N"}),
         L({"N", "N"})},
        {"apostilles", &D::qryContratosApostilamento, "PK_CONTRATOSAPOSTILAMENTO", L({"421"}), L({"N"}), L({"N"})},
        {"agreements", &D::qryConvenio, "PK_CADCONV", L({"431", "433"}), L({"N", "N"}), L({"N", "N"})},
        {"agreement amendments", &D::qryConvenioAditamento, "PK_CADCONVADITAMENTO", L({"441"}), L({"N"}), L({"N"})},
        {"measurements", &D::qryContratoMedicao, "PK_CADOBRAMEDICAO", L({"471"}), L({"N"}), L({"N"})},
        {"new publications of bids", &D::qryNovaPublicacaoLic, "PK_PUBLICLIC", L({"201", "204"}), L({"N", "N"}),
         L({"N", "N"})},
        {"new publications of contracts", &D::qryPublicacaoContrato, "PK_CONTRATOS_PUBLICACOES", L({"481", "483"}),
         L({"N", "N"}), L({"N", "N"})},
    };
    for (const CasoConsulta& c : casos) {
        // The checks below are shared by all the cases, so the trace is what names the failing
        // kind in the output. They are EXPECTs, so one bad kind does not hide the others.
        SCOPED_TRACE(c.nome);
        // Turns the pointer to member into the query of this test's own data module.
        TFDQuery& q = a.dm->Consulta(c.consulta);
        a.Abre(q);
        EXPECT_EQ(AmbienteAtos::Coluna(q, QString::fromLatin1(c.chave)), c.chaves);
        EXPECT_EQ(AmbienteAtos::Coluna(q, QStringLiteral("ENVIAR")), c.enviar);
        EXPECT_EQ(AmbienteAtos::Coluna(q, QStringLiteral("ENVIOU_TCE")), c.enviou);
    }
}

// The positions in these lists are those of the keys in the previous test: 101, 102, 103, 107 for
// the pre-publications, 431, 433 for the agreements and 481, 483 for the contract publications.
TEST_P(ConsultasTest, ComputedColumnsOfTheBidsAgreementsAndPublications)
{
    TDmAtosJuridicos& dm = *a.dm;
    a.Abre(*dm.qryPrePubLicitacao);
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("TIPOLIC")), L({"LOTE", "GLOBAL", "ITEM", "ITEM"}));
    // Bid 101, of type LOTE, has 2 lots with 3 items and the GLOBAL bid 102 has 1 lot with 2
    // items. Bids without lots or items must give "0", not an empty text.
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("QTD_LOTES")), L({"2", "1", "0", "0"}));
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("QTD_ITENS")), L({"3", "2", "0", "0"}));
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("TEM_COTALC147")), L({"Sim", "Não", "Não", "Não"}));
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("ANO")), L({"25", "25", "24", "25"}));
    // The number is padded to six digits and the year has two; the log texts of the send runs join
    // them as "000101/25".
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("NUMERO")), L({"000101", "000102", "000103", "000107"}));
    // Bid 103 is listed through its re-send row, and REENV is the TIPO2 needed to find that row in
    // the ledger.
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("TIPO2")), L({"", "", "REENV", ""}));
    // Bid 107 is already sent (ENVIOU_TCE "S") and marked for cancelling, so the two marks can
    // stand side by side.
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPrePubLicitacao, QStringLiteral("CANCELAR")), L({"N", "N", "N", "S"}));

    a.Abre(*dm.qryConvenio);
    // Agreement 433 has no name to show and must still be listed, with an empty text.
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryConvenio, QStringLiteral("NOME_RESPONSAVEL")), L({"ANA PEREIRA", ""}));
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryConvenio, QStringLiteral("TIPO")), L({"09", "09"}));

    a.Abre(*dm.qryPublicacaoContrato);
    // The numbers are 2 and 4 for the first and second rows, so SEQUENCIAL is not the position in
    // this list.
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qryPublicacaoContrato, QStringLiteral("SEQUENCIAL")), L({"2", "4"}));

    a.Abre(*dm.qryContrato);
    // Compared as a date, so the check does not depend on how the column is rendered as text.
    EXPECT_EQ(dm.qryContrato->FieldByName(QStringLiteral("DTADITAMENTO")).AsDate(), QDate(2025, 12, 31));
}

// The year gives twelve rows whether or not a month has situations, and the row number is the
// month. Expected positions are zero-based, so March is at index 2.
TEST_P(ConsultasTest, WorksSituationMonthsCountSituationsOfContractsFromTheThresholdOn)
{
    TDmAtosJuridicos& dm = *a.dm;
    a.Abre(*dm.qrySituacaoObra);
    EXPECT_EQ(dm.qrySituacaoObra->RecordCount(), 12);
    QStringList totais = AmbienteAtos::Coluna(*dm.qrySituacaoObra, QStringLiteral("TOTAL"));
    // February: 300000 before the amendment was launched; March: 400000 after it and exactly
    // 330000 for the second works; the 2024 situation and entity 2's are not counted.
    EXPECT_EQ(totais, L({"0", "0", "2", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qrySituacaoObra, QStringLiteral("MES_DET")).at(2), QStringLiteral("Março"));
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qrySituacaoObra, QStringLiteral("ENVIAR")).at(2), QStringLiteral("S"));

    // The month detail follows the cursor.
    dm.qrySituacaoObra->First();
    // Two steps from the first row reach the third, March, wherever the column reads above left
    // the cursor.
    dm.qrySituacaoObra->Next();
    dm.qrySituacaoObra->Next();
    // The test never opens the detail itself, so it has to be open through its master. This is an
    // ASSERT because the reads below need an open dataset.
    ASSERT_TRUE(dm.qrySituacaoObraDet->Active());
    // Two contracts, matching the TOTAL of "2" in the March row. Contract 0004/25 stands at
    // exactly 330000.00 and is listed, so the threshold itself is included.
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qrySituacaoObraDet, QStringLiteral("CONTRATO")), L({"0001/25", "0004/25"}));
    EXPECT_EQ(AmbienteAtos::Coluna(*dm.qrySituacaoObraDet, QStringLiteral("VALOR_ATUAL_CONTRATO")),
              L({"400000.00", "330000.00"}));
}

// Covers four shapes of ledger key: table and key alone, key with supplier, entity with year and
// month, and a row told apart by its TIPO2.
TEST_P(ConsultasTest, ATickWritesXWithDateEntityAndTheKindsSubKinds)
{
    TDmAtosJuridicos& dm = *a.dm;
    const QDate hoje = QDate::currentDate();
    // A record without a protocol row: the row is made.
    a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {302});
    // Searches by table and key without sub-kinds, so a second row made by mistake would show in
    // the size. The ASSERT also guards the indexing below.
    auto linhas = a.Protocolos(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(dbvalue::toString(linhas[0].value(QStringLiteral("ENVIOU"))), QStringLiteral("X"));
    EXPECT_EQ(dbvalue::toString(linhas[0].value(QStringLiteral("CANCELA"))), QStringLiteral("N"));
    EXPECT_EQ(dbvalue::toString(linhas[0].value(QStringLiteral("EMPRESA"))), QStringLiteral("1"));
    EXPECT_EQ(linhas[0].value(QStringLiteral("DATA")).toDate(), hoje);
    // The exact time cannot be foreseen, so the check is that one was written.
    EXPECT_FALSE(linhas[0].value(QStringLiteral("HORA")).isNull());

    // An accreditation: its own row per supplier, with TIPO2 CRED and FK_DESFOR.
    a.Marca(*dm.qryCompraDiretaCred, QStringLiteral("FK_DESFOR"), {9002});
    // One row for supplier 9001 and one for 9002. If the tick left the supplier out of the key,
    // both accreditations of bid 104 would share a row.
    EXPECT_EQ(dbvalue::toInt64(a.cnx->selectOne(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' "
                                                                "AND CHAVE = '104' AND TIPO2 = 'CRED'"))
                                   .values.at(0)),
              2);
    const Row cred = a.cnx->selectOne(QStringLiteral("SELECT ENVIOU, DATA FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' "
                                                     "AND CHAVE = '104' AND TIPO2 = 'CRED' AND FK_DESFOR = 9002"));
    // Stops here when the row is missing, since the reads by position below need its values.
    ASSERT_FALSE(cred.isEmpty());
    EXPECT_EQ(dbvalue::toString(cred.values.at(0)), QStringLiteral("X"));
    EXPECT_EQ(cred.values.at(1).toDate(), hoje);
    // The direct purchase's own row (sent) is not touched by the accreditation.
    EXPECT_EQ(a.Protocolo(QStringLiteral("CADLIC"), QStringLiteral("104"), QStringLiteral("DILIC"), QString(),
                          QStringLiteral("ENVIOU")),
              QStringLiteral("S"));

    // A works-situation month: CHAVE the entity, TIPO1 the year, TIPO2 the month.
    a.Abre(*dm.qrySituacaoObra);
    // Record numbers count from 1, so 5 is May, which is stored as TIPO2 "5" without a leading
    // zero.
    dm.qrySituacaoObra->SetRecNo(5);
    // The tick is made by hand on the current row. The ledger is read right after Post, so posting
    // must already have written it.
    dm.qrySituacaoObra->Edit();
    dm.qrySituacaoObra->FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
    dm.qrySituacaoObra->Post();
    EXPECT_EQ(a.Protocolo(QStringLiteral("CADOBRA_SITUACAO"), QStringLiteral("1"), QStringLiteral("2025"),
                          QStringLiteral("5"), QStringLiteral("ENVIOU")),
              QStringLiteral("X"));

    // A re-send row of a pre-publication keeps its TIPO2; unticking gives "N", its date stays.
    a.Marca(*dm.qryPrePubLicitacao, QStringLiteral("PK_CADLIC"), {103}, QStringLiteral("ENVIAR"), QStringLiteral("N"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("CADLIC"), QStringLiteral("103"), QStringLiteral("PPUB"), QStringLiteral("REENV"),
                          QStringLiteral("ENVIOU")),
              QStringLiteral("N"));
    // This is not today's date, so unticking must not stamp the row again the way ticking does.
    EXPECT_EQ(a.Protocolo(QStringLiteral("CADLIC"), QStringLiteral("103"), QStringLiteral("PPUB"), QStringLiteral("REENV"),
                          QStringLiteral("DATA")),
              QStringLiteral("03/03/2025"));
}

// A mark of "S" records something the court has accepted. If a tick turned it into "X", the record
// would look as if it still had to be sent or cancelled.
TEST_P(ConsultasTest, DoneMarksStayWhenTickedAgain)
{
    TDmAtosJuridicos& dm = *a.dm;
    // A sent pre-publication ticked for sending: ENVIOU stays "S".
    a.Marca(*dm.qryPrePubLicitacao, QStringLiteral("PK_CADLIC"), {101});
    EXPECT_EQ(a.Protocolo(QStringLiteral("CADLIC"), QStringLiteral("101"), QStringLiteral("PPUB"), QString(),
                          QStringLiteral("ENVIOU")),
              QStringLiteral("S"));
    // A cancelled contract ticked for cancelling: CANCELA stays "S"; ticked for sending it is marked.
    a.cnx->execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET ENVIOU = 'N', CANCELA = 'S' WHERE TABELA = 'CONTRATOS' "
                                  "AND CHAVE = '401'"));
    // Cancelling is ticked first and sending second, on the same row: CANCELA keeps its "S" while
    // ENVIOU goes from "N" to "X", so neither column drags the other along.
    a.Marca(*dm.qryContrato, QStringLiteral("PK_CONTRATOS"), {401}, QStringLiteral("CANCELAR"));
    a.Marca(*dm.qryContrato, QStringLiteral("PK_CONTRATOS"), {401});
    EXPECT_EQ(a.Protocolo(QStringLiteral("CONTRATOS"), QStringLiteral("401"), QString(), QString(),
                          QStringLiteral("CANCELA")),
              QStringLiteral("S"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("CONTRATOS"), QStringLiteral("401"), QString(), QString(),
                          QStringLiteral("ENVIOU")),
              QStringLiteral("X"));
    // Both ticks must reuse the existing row instead of adding one.
    EXPECT_EQ(a.Protocolos(QStringLiteral("CONTRATOS"), QStringLiteral("401")).size(), 1u);
}

// The counts follow from the marks checked in the first test, so a change to the seeded data has
// to be carried into both places.
TEST_P(ConsultasTest, KindListsCountMarkedAndDoneRowsPerKindInListOrder)
{
    TDmAtosJuridicos& dm = *a.dm;
    TListaAtos& envio = *dm.qryEnviaAtosJuridicos;
    // The entity has to be set before Open, because the counts are those of the opening.
    envio.ParamByName(QStringLiteral("EMPRESA")).SetValue(1);
    envio.Open();
    // This order matters beyond display: a send run takes the ticked kinds in list order.
    EXPECT_EQ(AmbienteAtos::Coluna(envio, QStringLiteral("TIPO")),
              L({"Pré Publicação Licitação", "Compras Diretas: Dispensa/Inexigibilidade", "Publicação Licitação",
                 "Homologação de Licitação", "Ocorrência Licitação", "Contratos", "Aditamentos do Contrato", "Convênios",
                 "Situação da Obra ou Serviço de Engenharia", "Medição Contrato",
                 "Nova Publicação de Homologação de Licitação", "Nova Publicação de Contrato",
                 "Apostilamento do Contrato", "Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)",
                 "Convênios Aditamento"}));
    // Pre-publications: the re-send row counts with the others; the works situation counts the
    // exercise year's months only; accreditations apart from the direct purchases.
    EXPECT_EQ(AmbienteAtos::Coluna(envio, QStringLiteral("QTDENVIAR")),
              L({"1", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0"}));
    // The 2 sent pre-publications are bids 101 and 107; the single ones are direct purchase 104,
    // notice 205 and contract 401. In the counts to send above, the ones are bid 103, homologation
    // 101, the works situation of March and the accreditation of supplier 9001.
    EXPECT_EQ(AmbienteAtos::Coluna(envio, QStringLiteral("QTDENVIADO")),
              L({"2", "1", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    // ENVIAR here is the tick of the kind itself. It starts as "N" for all fifteen kinds,
    // including those that have records marked.
    EXPECT_EQ(AmbienteAtos::Coluna(envio, QStringLiteral("ENVIAR")).join(QString()), QString(15, u'N'));
    // Index 8 is the works situation; its TIPO_ENV is the year that the ledger keeps in TIPO1.
    EXPECT_EQ(AmbienteAtos::Coluna(envio, QStringLiteral("TIPO_ENV")).at(8), QStringLiteral("2025"));

    TListaAtos& cancela = *dm.qryCancelaAtosJuridicos;
    cancela.ParamByName(QStringLiteral("EMPRESA")).SetValue(1);
    cancela.Open();
    const QStringList tipos = AmbienteAtos::Coluna(cancela, QStringLiteral("TIPO"));
    EXPECT_EQ(tipos.size(), 12);
    EXPECT_FALSE(tipos.contains(QStringLiteral("Convênios Aditamento")));
    EXPECT_FALSE(tipos.contains(QStringLiteral("Nova Publicação de Contrato")));
    // Bid 107 is the one pre-publication with CANCELAR "S", which agrees with this count.
    EXPECT_EQ(AmbienteAtos::Coluna(cancela, QStringLiteral("QTDENVIAR")).at(0), QStringLiteral("1"));
    EXPECT_EQ(AmbienteAtos::Coluna(cancela, QStringLiteral("DESCRICAO")).at(0),
              QStringLiteral("Cancela o envio da Pré Publicação"));

    // A tick shows in the counts at the next opening; an entity that does not exist has no rows.
    a.Marca(*dm.qryContratoAditamento, QStringLiteral("PK_CONTRATOSADITAMENTO"), {411, 412});
    envio.Close();
    envio.Open();
    // Index 6 is the contract amendments, which counted 0 before 411 and 412 were ticked.
    EXPECT_EQ(AmbienteAtos::Coluna(envio, QStringLiteral("QTDENVIAR")).at(6), QStringLiteral("2"));
    envio.Close();
    envio.ParamByName(QStringLiteral("EMPRESA")).SetValue(99);
    envio.Open();
    // An unknown entity gives an empty list, not fifteen kinds with zero counts.
    EXPECT_EQ(envio.RecordCount(), 0);
}

TEST_P(ConsultasTest, PublicationRepairFlagsTheFirstPublicationOfContractsSentUpToTheCutDate)
{
    // Contract 401 was sent on 2025-01-20: its earliest publication (485) goes with it.
    a.dm->ReparaPublicacoesContrato();
    // COALESCE lets a NULL flag be read as an empty text, and the ordering by key makes the list
    // below stable.
    const auto flags = a.cnx->selectAll(QStringLiteral("SELECT PK_CONTRATOS_PUBLICACOES, COALESCE(ENVIA_TCE, '') "
                                                       "FROM CONTRATOS_PUBLICACOES ORDER BY 1"));
    QStringList r;
    for (const Row& l : flags)
        r << dbvalue::toString(l.values.at(0)) + u'=' + dbvalue::toString(l.values.at(1));
    // Each entry is key=flag, so "483=" is a publication that still has no flag after the repair.
    EXPECT_EQ(r, L({"481=N", "482=S", "483=", "484=N", "485=S", "486=N"}));
}

// Runs the whole suite once per database mode. The mode's name becomes the suffix of the test
// name, so it must be unique and keep to the characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Modos, ConsultasTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });
