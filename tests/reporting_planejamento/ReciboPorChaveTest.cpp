// Receipts of the planning laws are found by the law's key: with two plans and two laws of a kind
// in the database and in the ledger, the receipt of the law sent lands on its own row and the other
// law's row keeps its mark.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonLDOInicial.h"
#include "reporting/planejamento/EtalvorJsonLOA.h"
#include "reporting/planejamento/EtalvorJsonPPAInicial.h"

using namespace planejamento_teste;

namespace {

#define Q QStringLiteral

// Instantiated per builder, it gives functions of one signature, so the case table can hold them
// as plain function pointers although each makes a different class.
template <class B>
std::unique_ptr<TEtalvorJsonPadrao> cria(Ambiente& amb)
{
    return amb.Builder<B>();
}

class ReciboPorChaveTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};
};

TEST_P(ReciboPorChaveTest, TheReceiptLandsOnTheSentLawsRowNeverOnAnotherLawsRow)
{
    // The exercise decides where the PPA and LDO laws live: the 2026 rows use AUTORCAM and the
    // 2025 rows PPA_CADASTRO. The table and key columns of a row have to agree with its exercise.
    const struct {
        const char* nome;
        int exercicio;
        std::unique_ptr<TEtalvorJsonPadrao> (*builder)(Ambiente&);
        const char* outraLei; // inserts the second law of the kind, sent after the first
        const char* tabela;
        const char* tipo1;
        const char* chaveOutra;
        const char* chaveEnviada;
        bool jaMarcada; // the sent law had its marked row (else the receipt appends it)
    } casos[] = {
        {"second plan of 2026", 2026, cria<TEtalvorJsonPPAInicial>,
         "INSERT INTO AUTORCAM (PK_AUTORCAM, DB, LEI, TIPOLEI, LEI_ORCAMENTO) VALUES (26901, 1, '2999', 'PPA', 'N')",
         "AUTORCAM", "PPA", "26901", "1", true},
        {"second plan of 2025", 2025, cria<TEtalvorJsonPPAInicial>,
         "INSERT INTO PPA_CADASTRO (PK_PPA_CADASTRO, DB, MODULO, TIPO_LANC, ANOINI, LEI) VALUES (2301, 1, 'PPA', 'NV', "
         "2022, '1999')",
         "PPA_CADASTRO", "PPA", "2301", "2201", false},
        {"second guidelines law of 2026", 2026, cria<TEtalvorJsonLDOInicial>,
         "INSERT INTO AUTORCAM (PK_AUTORCAM, DB, LEI, TIPOLEI, LEI_ORCAMENTO) VALUES (26902, 1, '2998', 'LDO', 'N')",
         "AUTORCAM", "LDO", "26902", "2", true},
        {"second guidelines law of 2025", 2025, cria<TEtalvorJsonLDOInicial>,
         "INSERT INTO PPA_CADASTRO (PK_PPA_CADASTRO, DB, MODULO, TIPO_LANC, ANOINI, LEI) VALUES (2601, 1, 'LDO', 'NV', "
         "2025, '1998')",
         "PPA_CADASTRO", "LDO", "2601", "2501", true},
        {"second budget law", 2026, cria<TEtalvorJsonLOA>,
         "INSERT INTO AUTORCAM (PK_AUTORCAM, DB, LEI, TIPOLEI, LEI_ORCAMENTO) VALUES (26903, 1, '2997', 'LOA', 'S')",
         "AUTORCAM", "LOA", "26903", "26003", false},
    };
    // Nothing is undone between cases, so laws and ledger rows of earlier ones stay in the
    // database. The count of two further down still holds because no two cases share the same pair
    // of table and TIPO1.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString tabela = QString::fromUtf8(c.tabela), tipo1 = QString::fromUtf8(c.tipo1);
        amb.Exercicio(c.exercicio);
        amb.Executa(QString::fromUtf8(c.outraLei));
        const auto marca = [&](const char* chave) {
            amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, CANCELA) "
                               "VALUES (-1, :T, :C, :T1, 1, 'X', 'N')"),
                             {{Q("T"), tabela}, {Q("C"), QString::fromUtf8(chave)}, {Q("T1"), tipo1}});
        };
        // The other law is marked before the sent one, and the checks below expect its row at the
        // front of the list.
        marca(c.chaveOutra);
        // Both paths end with two rows. With the mark, the receipt fills the existing row; without
        // it, as for key 2201, one marked row plus the appended one make two.
        if (c.jaMarcada)
            marca(c.chaveEnviada);

        QStringList mensagens;
        ASSERT_TRUE(c.builder(amb)->EnviarDadosETALVOR(1, QString(), mensagens)) << mensagens.join(u'|').toStdString();
        ConfereRecibo(amb, tabela, QString::fromUtf8(c.chaveEnviada), tipo1);
        const auto linhas = amb.Protocolos(tabela, tipo1);
        ASSERT_EQ(linhas.size(), 2u);
        const Row& outra = linhas.front();
        EXPECT_EQ(Campo(outra, "CHAVE"), QString::fromUtf8(c.chaveOutra));
        EXPECT_EQ(Campo(outra, "ENVIOU"), Q("X"));
        // An empty return code beside the kept 'X' shows that the receipt did not touch this row.
        // In the first case the code must be on key 1 and not on 26901, though both rows have
        // table AUTORCAM and type PPA.
        EXPECT_EQ(Campo(outra, "RETORNO_REGINF"), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, ReciboPorChaveTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
