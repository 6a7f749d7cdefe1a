// The import of the previous exercise's receipts between two fixture databases (2025 -> 2026).
#include "tests/config/AmbienteConfig.h"

using namespace config_teste;

namespace {

// Each test gets two fresh databases, filled by the constructor, and runs in each database mode.
// Importa() runs the import and copies its log, questions and progress into the fields; Ledger()
// and Linha() then read the result from the current year's database.
class ImportacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    ImportacaoTest()
        : anterior(GetParam(), 2025, QStringLiteral("ZOMP2025.FDB"))
        , atual(GetParam(), 2026, QStringLiteral("ZOMP2026.FDB"))
    {
        // The previous year. The unit of commitment 77 is reached in steps: DESPES has FICHA 5,
        // DESDIS maps FICHA 5 to CODLO 0201, and TABUNIDADE maps 0201 to U02.
        for (const char* sql : {
                 "INSERT INTO DESFOR (PK_DESFOR, CODIF) VALUES (3, 44)",
                 "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO) VALUES (7, 1, 1, '12/2025', 2025)",
                 "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO) VALUES (8, 1, 2, '13/2025', 2025)",
                 "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (1, 1, 1, 'C-1')",
                 "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (2, 1, 1, 'C-2')",
                 "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (3, 1, 1, 'C-3')",
                 "INSERT INTO CONTRATOSADITAMENTO (PK_CONTRATOSADITAMENTO, DB, FK_CONTRATOS, CODIGO) VALUES (5, 1, 1, 'A-5')",
                 "INSERT INTO CADCONV (PK_CADCONV, DB, EMPRESA, CONVENIO) VALUES (9, 1, 1, 'CV-9')",
                 "INSERT INTO TABUNIDADE (PK_TABUNIDADE, DB, CODLO, CODETALVOR) VALUES (10, 1, '0201', 'U02')",
                 "INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, CODLO) VALUES (20, 1, 5, '0201')",
                 "INSERT INTO DESPES (PK_DESPES, DB, FICHA, PKEMP, NEMPG) VALUES (30, 1, 5, 300, 77)",
             })
            anterior.Executa(QString::fromUtf8(sql));
        // The returned key is needed by the UPDATE below, which adds the supplier, user, date and
        // shipment number to this row. Supplier 3 is a key of the previous year and has to arrive
        // as 33.
        const qint64 lic = anterior.Protocolo(QStringLiteral("CADLIC"), 7, QStringLiteral("PPUB"), QStringLiteral("R-LIC"),
                                              QStringLiteral("S"));
        anterior.Executa(QStringLiteral("UPDATE TCE_PROTOCOLO SET FK_DESFOR = 3, USUARIO = 'ANA', DATA = '2025-06-01', "
                                        "HORA = '10:30:00', RETORNO_IDREMESSA = 17 WHERE PK_TCE_PROTOCOLO = %1")
                              .arg(lic));
        // The bid 13/2025 is of entity 2, its ledger row of entity 3: the log line names the bid's.
        anterior.Protocolo(QStringLiteral("CADLIC"), 8, QStringLiteral("PPUB"), QStringLiteral("R-LIC2"), QStringLiteral("S"), 3);
        // This row has no receipt, so the import has to skip it even though its bid exists in both
        // years.
        anterior.Protocolo(QStringLiteral("CADLIC"), 7, QStringLiteral("HLIC"), {}, QStringLiteral("X"));
        // Three outcomes are prepared: C-1 exists this year without a receipt, C-2 already has one
        // of its own, and C-3 doesn't exist this year.
        anterior.Protocolo(QStringLiteral("CONTRATOS"), 1, {}, QStringLiteral("R-C1"), QStringLiteral("S"));
        anterior.Protocolo(QStringLiteral("CONTRATOS"), 2, {}, QStringLiteral("R-C2"), QStringLiteral("S"));
        anterior.Protocolo(QStringLiteral("CONTRATOS"), 3, {}, QStringLiteral("R-C3"), QStringLiteral("S"));
        // ANA marks what comes from the previous year, BETO what the current year already had. The
        // amendment and the agreement get no user, hence the empty parts in their expected lines.
        anterior.Executa(QStringLiteral("UPDATE TCE_PROTOCOLO SET USUARIO = 'ANA' WHERE TABELA = 'CONTRATOS'"));
        anterior.Protocolo(QStringLiteral("CONTRATOSADITAMENTO"), 5, {}, QStringLiteral("R-A5"), QStringLiteral("S"));
        anterior.Protocolo(QStringLiteral("CADCONV"), 9, {}, QStringLiteral("R-CV"), QStringLiteral("S"));

        // The current year holds the same records under other keys, so each must be found by its
        // business number: bid 12/2025 goes from 7 to 70, contract C-1 from 1 to 10, agreement
        // CV-9 from 9 to 90. The supplier and the amendment are linked by the old code in
        // CODIF_ANT and CODIGO_ANT, and DESPES 31 by PKEMPR 300, the PKEMP of the old row. Bid
        // 13/2025 now belongs to entity 1 instead of 2, so its number alone must not match.
        for (const char* sql : {
                 "INSERT INTO DESFOR (PK_DESFOR, CODIF, CODIF_ANT) VALUES (33, 440, 44)",
                 "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO) VALUES (70, 1, 1, '12/2025', 2025)",
                 "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO) VALUES (80, 1, 1, '13/2025', 2025)",
                 "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (10, 1, 1, 'C-1')",
                 "INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (20, 1, 1, 'C-2')",
                 "INSERT INTO CONTRATOSADITAMENTO (PK_CONTRATOSADITAMENTO, DB, FK_CONTRATOS, CODIGO, CODIGO_ANT) "
                 "VALUES (50, 1, 10, 'A-50', 'A-5')",
                 "INSERT INTO CADCONV (PK_CADCONV, DB, EMPRESA, CONVENIO) VALUES (90, 1, 1, 'CV-9')",
                 "INSERT INTO DESPES (PK_DESPES, DB, PKEMP, PKEMPR, NEMPG) VALUES (31, 1, 3100, 300, 1)",
                 // The current year's own receipts: one of a contract the import also brings, one
                 // whose key begins with 25.
                 "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, FK_CONTRATOS, EMPRESA, USUARIO, ENVIOU, "
                 "CANCELA, RETORNO_REGINF) VALUES (-1, 1, 'CONTRATOS', '20', 20, 1, 'BETO', 'S', 'N', 'R-NEW')",
                 "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, EMPRESA, USUARIO, ENVIOU, CANCELA, "
                 "RETORNO_REGINF) VALUES (2500, 1, 'DESPES', '31', 1, 'BETO', 'S', 'N', 'R-OWN')",
             })
            atual.Executa(QString::fromUtf8(sql));
    }

    // By default every question is answered with no. Each call replaces linhasLog and perguntas,
    // while progresso keeps growing from run to run.
    bool Importa(bool resposta = false)
    {
        Mensagens msg;
        msg.resposta = resposta;
        Memo log;
        TdmConfiguracoes m(atual.cnx.get(), atual.cadcli.get(), anterior.cnx.get());
        m.FMensagens = &msg;
        m.FMEMOLog = &log;
        m.FAguarde = [](bool, const QString&, int, int) {};
        // The labels are read at the moment of the call, as the import overwrites them for the
        // next item. The lambda refers to the local m, so it must not be used after this method
        // returns.
        m.FProgresso = [&m, this] { progresso << m.LabelItem + QStringLiteral(": ") + m.LabelAtualizacao; };
        m.ImpLic = m.ImpContrato = m.ImpConvenio = m.ImpUnidade = true;
        const bool ok = m.IniciaImportacao();
        // The log and the messages are locals, so their contents are copied before they go out of
        // scope.
        linhasLog = log.linhas;
        perguntas = msg.perguntas;
        return ok;
    }

    // The ledger as text, one line per row in key order.
    QStringList Ledger()
    {
        QStringList r;
        // The primary key is one of the columns, so two equal ledgers have the same keys as well
        // as the same contents.
        for (const Row& row : atual.cnx->selectAll(
                 QStringLiteral("SELECT PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, USUARIO, DATA, HORA, ENVIOU, "
                                "CANCELA, RETORNO_REGINF, RETORNO_IDREMESSA, NUMERO_CRED, FK_DESFOR, FK_CADLIC, FK_CONTRATOS, "
                                "FK_CONTRATOSADITAMENTO, FK_CADCONV FROM TCE_PROTOCOLO ORDER BY PK_TCE_PROTOCOLO"))) {
            QStringList c;
            for (const QVariant& v : row.values)
                c << dbvalue::toString(v);
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }

    QString Linha(const QString& tabela, const QString& chave)
    {
        // LIST joins all matching rows with commas, so a duplicate receipt would show up as a
        // second entry and fail the comparison. COALESCE is needed because joining a NULL makes
        // the whole text NULL, and LIST would then skip that row.
        return atual.Valor(QStringLiteral("SELECT LIST(RETORNO_REGINF || '/' || COALESCE(USUARIO, '') || '/' || "
                                          "COALESCE(FK_DESFOR, '')) FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"),
                           {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }

    Base anterior;
    Base atual;
    QStringList linhasLog;
    QStringList perguntas;
    QStringList progresso;
};

TEST_P(ImportacaoTest, DuasVezesDaOMesmoLedgerSemPerderOsProprios)
{
    // If the import fails, its log is printed as the reason.
    ASSERT_TRUE(Importa()) << linhasLog.join(QLatin1Char('\n')).toStdString();
    const QStringList primeira = Ledger();
    // Bid 7 was found as 70 and supplier 3 translated to 33.
    EXPECT_EQ(Linha(QStringLiteral("CADLIC"), QStringLiteral("70")), QStringLiteral("R-LIC/ANA/33"));
    EXPECT_EQ(Linha(QStringLiteral("CONTRATOS"), QStringLiteral("10")), QStringLiteral("R-C1/ANA/"));
    // An import that added the old receipt beside this one would give a second entry with R-C2.
    EXPECT_EQ(Linha(QStringLiteral("CONTRATOS"), QStringLiteral("20")), QStringLiteral("R-NEW/BETO/"))
        << "the current year's own receipt is kept";
    EXPECT_EQ(Linha(QStringLiteral("CONTRATOSADITAMENTO"), QStringLiteral("50")), QStringLiteral("R-A5//"));
    EXPECT_EQ(Linha(QStringLiteral("CADCONV"), QStringLiteral("90")), QStringLiteral("R-CV//"));
    EXPECT_EQ(atual.Valor(QStringLiteral("SELECT RETORNO_REGINF FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = 2500")),
              QStringLiteral("R-OWN")) << "no row is deleted by a key prefix";
    // The unit found through FICHA 5 and CODLO 0201 of the previous year, written to the
    // commitment that points back to 300.
    EXPECT_EQ(atual.Valor(QStringLiteral("SELECT UE_AUDESP FROM DESPES WHERE PK_DESPES = 31")), QStringLiteral("U02"));
    EXPECT_EQ(atual.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' AND TIPO1 = 'HLIC'")), 0)
        << "rows without a receipt are not imported";
    // The current year does have a 13/2025, but of entity 1, so the entity is part of the match.
    EXPECT_TRUE(linhasLog.contains(QStringLiteral(
        "Processo Licitatório: 13/2025 da entidade: 2 não encontrado no exercício atual. O Protocolo não será importado.")));
    EXPECT_TRUE(linhasLog.contains(QStringLiteral(
        "Contrato: C-3 da entidade: 1 não encontrado no exercício atual. O Protocolo não será importado.")));
    EXPECT_TRUE(progresso.contains(QStringLiteral("Licitações: Importando Protocolo De Exercício Anterior da Licitação: 12/2025")));
    // Number 77 is the one of the previous year; the current row has number 1.
    EXPECT_TRUE(progresso.contains(QStringLiteral("Unidades: Importando Unidade do empenho: 77")));
    // The bid and amendment rows of the year before are deleted only on the user's word.
    EXPECT_EQ(perguntas.size(), 2);

    // The second run starts with the imported rows already in place and must neither double them
    // nor give them new keys.
    ASSERT_TRUE(Importa());
    EXPECT_EQ(Ledger(), primeira);
}

// The missing previous connection must end in a false return with the reason in ErroImportacao and
// in the log, not in an exception that leaves IniciaImportacao.
TEST_P(ImportacaoTest, SemBaseAnteriorFalhaComOTexto)
{
    Mensagens msg;
    Memo log;
    TdmConfiguracoes m(atual.cnx.get(), atual.cadcli.get(), nullptr);
    m.FMensagens = &msg;
    m.FMEMOLog = &log;
    m.FAguarde = [](bool, const QString&, int, int) {};
    m.ImpContrato = true;
    EXPECT_FALSE(m.IniciaImportacao());
    EXPECT_FALSE(m.ErroImportacao.isEmpty());
    // Fatal on purpose of the next check: last() may not be called on an empty list.
    ASSERT_FALSE(log.linhas.isEmpty());
    EXPECT_TRUE(log.linhas.last().startsWith(QStringLiteral("Erro: ")));
    // The two rows are the current year's own receipts from the constructor, so the failed run
    // neither added nor removed any.
    EXPECT_EQ(atual.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")), 2);
}

// The second argument names each instance after its mode, so a failure tells which mode it came
// from.
INSTANTIATE_TEST_SUITE_P(Modos, ImportacaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
