// The cancel runs: one reason per run, trimmed and cut at 1024 characters; a blank reason or a
// closed dialog sends nothing; each kind cancels its own protocol rows.
#include "tests/reporting_execucao/ControleApoio.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace execucao_teste;

namespace {
// Checks how the controller's cancel routines turn marked protocol rows into posts on the court
// double's cancel path. Each test writes sent rows straight into TCE_PROTOCOLO, queues replies for
// the reason dialog, calls the routines, then compares the posts, the log, the dialogs and the
// rows left behind. A payment order carries the cancel mark, while the registration codes that get
// posted sit on its SUBORD rows, so one marked order can lead to several posts. The recorders keep
// what earlier runs left in them, so a test that runs more than once clears what it compares.
const QString kS113 = QString(113, u'*');

class CancelamentoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteControle a{GetParam()};

    // Inserts a row of entity 1 that counts as sent (ENVIOU 'S') and, unless told otherwise, is
    // marked for cancelling (CANCELA 'X'). A nullptr in tipo2 or codigo becomes SQL NULL through
    // an invalid QVariant; tipo1 is passed as text, so "" stands for the plain kind.
    void Registrado(const char* tabela, const char* chave, const char* tipo1, const char* tipo2, const char* codigo,
                    const char* cancela = "X")
    {
        a.amb.cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, "
                                          "ENVIOU, CANCELA, RETORNO_REGINF) VALUES (-1, :T, :C, :T1, :T2, 1, 'S', :X, :R)"),
                           {{QStringLiteral("T"), QLatin1String(tabela)}, {QStringLiteral("C"), QLatin1String(chave)},
                            {QStringLiteral("T1"), QLatin1String(tipo1)},
                            {QStringLiteral("T2"), tipo2 ? QVariant(QLatin1String(tipo2)) : QVariant()},
                            {QStringLiteral("X"), QLatin1String(cancela)},
                            {QStringLiteral("R"), codigo ? QVariant(QLatin1String(codigo)) : QVariant()}});
    }
    // (codigoRegistro, justificativa) of every cancellation posted.
    QList<QPair<QString, QString>> Cancelados()
    {
        // A body that is no JSON object, or lacks a key, gives empty strings here, so a malformed
        // post shows up as a mismatch in the caller's comparison.
        QList<QPair<QString, QString>> r;
        for (const CourtRequest& q : a.Postados(CourtDouble::kCancelPath)) {
            const QJsonObject o = QJsonDocument::fromJson(q.body).object();
            r.append({o.value(QStringLiteral("codigoRegistro")).toString(), o.value(QStringLiteral("justificativa")).toString()});
        }
        return r;
    }
};
} // namespace

TEST_P(CancelamentoTest, EachLoopCancelsItsRowsWithOneTrimmedReason)
{
    a.amb.court.answerPath(CourtDouble::kCancelPath, CourtAnswer::json(200, "{\"mensagem\":\"Registro cancelado.\"}"));
    // TIPO1 separates the three kinds of DESPES row: "", RESTO and AN. All rows are marked before
    // the first run, so a routine that also took another kind's row would post an extra code and
    // fail.
    Registrado("DESPES", "5001", "", nullptr, "R-EMP");
    Registrado("DESPES", "9001", "RESTO", nullptr, "R-RESTO");
    Registrado("DESPES", "5201", "AN", nullptr, "R-EMP-AN");
    Registrado("VIEWLIQ", "6001", "", nullptr, "R-LIQ");
    Registrado("VIEWLIQ", "6002", "AN", "7", "R-LIQ-AN");
    // The order has the mark but no code, and its part 7101 has a code but CANCELA 'N': parts must
    // be found through their order, not by a mark of their own.
    Registrado("ORDPAG", "7001", "", nullptr, nullptr);
    Registrado("SUBORD", "7101", "", "1", "R-PAG-1", "N");
    Registrado("ORDPAG", "7002", "", nullptr, nullptr);
    Registrado("SUBORD", "7201", "", "1", "R-PAG-AN", "N");
    // 7102 was sent before (REG-ANTERIOR); 7103 was never receipted and is skipped.

    const QString longo = QString(1500, u'a') + QStringLiteral("fim");
    // Trimmed, this is 1023 m's followed by " parte cortada". The cut at 1024 leaves the m's and
    // one space, so the expected 1023 m's are reached only if the text is trimmed again after the
    // cut.
    const QString motivo = QStringLiteral("  ") + QString(1023, u'm') + QStringLiteral(" parte cortada  ");
    struct Caso {
        void (TDMExecucaoOrcamentaria::*rotina)();
        const char* titulo;
        QStringList codigos;
        QString sucesso;
        QList<QPair<QString, QString>> linhas; // rows (TABELA, CHAVE) cancelled
    };
    // The codes stand in the order in which they must be posted, since the lists are compared
    // element by element.
    const Caso casos[] = {
        {&TDMExecucaoOrcamentaria::CancelaEmpenho, "Informe a Justificativa(Empenho)", {QStringLiteral("R-EMP")},
         QStringLiteral("\rEmpenho Cancelado com Sucesso: "), {{QStringLiteral("DESPES"), QStringLiteral("5001")}}},
        {&TDMExecucaoOrcamentaria::CancelaEmpenhoRestos, "Informe a Justificativa(Empenho)", {QStringLiteral("R-RESTO")},
         QStringLiteral("\rEmpenho Cancelado com Sucesso: "), {{QStringLiteral("DESPES"), QStringLiteral("9001")}}},
        {&TDMExecucaoOrcamentaria::CancelaEmpenhoAN, "Informe a Justificativa(Empenho AN)", {QStringLiteral("R-EMP-AN")},
         QStringLiteral("\rEmpenho de Anulação Cancelado com Sucesso: "), {{QStringLiteral("DESPES"), QStringLiteral("5201")}}},
        {&TDMExecucaoOrcamentaria::CancelaLiquidacao, "Informe a Justificativa(Liquidação)", {QStringLiteral("R-LIQ")},
         QStringLiteral("\rLiquidação Cancelado com Sucesso: "), {{QStringLiteral("VIEWLIQ"), QStringLiteral("6001")}}},
        {&TDMExecucaoOrcamentaria::CancelaLiquidacaoAN, "Informe a Justificativa(Liquidação Anulação)",
         {QStringLiteral("R-LIQ-AN")}, QStringLiteral("\rLiquidação Cancelado com Sucesso: "),
         {{QStringLiteral("VIEWLIQ"), QStringLiteral("6002")}}},
        {&TDMExecucaoOrcamentaria::CancelaPagamento, "Informe a Justificativa(Pagamento)",
         {QStringLiteral("R-PAG-1"), QStringLiteral("REG-ANTERIOR")}, QStringLiteral("\rPagamento Cancelado com Sucesso: "),
         {{QStringLiteral("SUBORD"), QStringLiteral("7101")}, {QStringLiteral("SUBORD"), QStringLiteral("7102")}}},
        {&TDMExecucaoOrcamentaria::CancelaPagamentoAN, "Informe a Justificativa(Pagamento Anulação)",
         {QStringLiteral("R-PAG-AN")}, QStringLiteral("\rAnulação de Pagamento Cancelado com Sucesso: "),
         {{QStringLiteral("SUBORD"), QStringLiteral("7201")}}},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // Posts, log lines and titles of the previous routine would otherwise be counted again.
        // The recorded sizes are not cleared, which is why only the last one is read below.
        a.amb.court.clearRequests();
        a.log.linhas.clear();
        a.motivo.titulos.clear();
        // In the first run longo is 1503 characters once trimmed and is cut to 1024 a's. Cutting
        // before trimming would spend two places on the leading spaces and leave 1022.
        a.motivo.respostas = {primeiro ? QStringLiteral("  ") + longo + QStringLiteral(" ") : motivo};
        (a.dm.get()->*c.rotina)();
        // One title even for CancelaPagamento, which posts two codes: the reason is asked per run,
        // not per row.
        EXPECT_EQ(a.motivo.titulos, QStringList{QString::fromUtf8(c.titulo)});
        EXPECT_EQ(a.motivo.tamanhos.last(), 1024);
        const QString esperado = primeiro ? longo.left(1024) : QString(1023, u'm');
        QList<QPair<QString, QString>> posts;
        for (const QString& codigo : c.codigos)
            posts.append({codigo, esperado});
        EXPECT_EQ(Cancelados(), posts);
        for (const auto& [tabela, chave] : c.linhas) {
            SCOPED_TRACE(chave.toStdString());
            // Still one row: cancelling changes the existing protocol row instead of adding
            // another.
            EXPECT_EQ(a.Linhas(tabela, chave), 1);
            // The three columns are read as one text. "N/S/-" means not sent, cancelled, and a
            // code that is NULL; an empty code would give "N/S/" because COALESCE replaces NULL
            // only.
            EXPECT_EQ(a.amb.cnx->selectOne(QStringLiteral("SELECT ENVIOU || '/' || CANCELA || '/' || COALESCE(RETORNO_REGINF, '-') "
                                                          "FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"),
                                           {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}})
                          .values.at(0)
                          .toString(),
                      QStringLiteral("N/S/-"));
        }
        // Four log lines per posted code, so 4 for most routines and 8 for CancelaPagamento with
        // its two parts.
        EXPECT_EQ(a.log.linhas.size(), 4 * c.codigos.size());
        // value() gives an empty string past the end, so a log that is too short fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(a.log.linhas.value(0), QStringLiteral("\r") + kS113);
        EXPECT_EQ(a.log.linhas.value(1), c.sucesso);
        primeiro = false;
    }
    // The orders are back to not sent; their cancel marks stay.
    for (const char* ordem : {"7001", "7002"}) {
        EXPECT_EQ(a.Protocolo(QStringLiteral("ORDPAG"), QLatin1String(ordem), QStringLiteral("ENVIOU")), QStringLiteral("N"));
        EXPECT_EQ(a.Protocolo(QStringLiteral("ORDPAG"), QLatin1String(ordem), QStringLiteral("CANCELA")), QStringLiteral("X"));
    }
    EXPECT_EQ(a.Linhas(QStringLiteral("SUBORD"), QStringLiteral("7103")), 0);
    EXPECT_TRUE(a.mensagens.mensagens.isEmpty());
}

TEST_P(CancelamentoTest, BlankReasonOrClosedDialogSendsNothing)
{
    Registrado("DESPES", "5001", "", nullptr, "R-EMP");
    Registrado("VIEWLIQ", "6001", "", nullptr, "R-LIQ");
    TDMExecucaoOrcamentaria& dm = *a.dm;
    // The entity has to be set before Open, as the rows are fetched with it.
    dm.qryCancela->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(1);
    dm.qryCancela->Open();
    for (const char* tipo : {"Empenhos", "Liquidações"}) {
        ASSERT_TRUE(dm.qryCancela->Locate({QStringLiteral("TIPO")}, {QString::fromUtf8(tipo)}));
        dm.qryCancela->Edit();
        dm.qryCancela->FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
        dm.qryCancela->Post();
    }
    // With this tab current, EnviaInformacoes is expected to run the cancel routines of the kinds
    // ticked above.
    a.abas.aba = 2;
    // A blank reason for the commitments, a closed dialog for the liquidations: both are asked.
    a.motivo.respostas = {QStringLiteral("   \t  "), std::nullopt};
    dm.EnviaInformacoes();
    // The second title proves that a blank reason ends only its own kind and the next one is still
    // asked.
    EXPECT_EQ(a.motivo.titulos, (QStringList{QStringLiteral("Informe a Justificativa(Empenho)"),
                                             QStringLiteral("Informe a Justificativa(Liquidação)")}));
    EXPECT_TRUE(a.amb.Documentos().isEmpty());
    // Not even a token was requested, so the reason is settled before the court is contacted.
    EXPECT_TRUE(a.amb.court.tokens().isEmpty());
    // The marks survive, so the user can start the same cancellation again.
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("CANCELA")), QStringLiteral("X"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("VIEWLIQ"), QStringLiteral("6001"), QStringLiteral("CANCELA")), QStringLiteral("X"));

    // Nothing marked: the kind's own text.
    a.amb.cnx->execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET CANCELA = 'N'"));
    dm.CancelaPagamento();
    EXPECT_EQ(a.mensagens.Textos(),
              QStringList{QStringLiteral("Nenhuma pagametno foi marcado para ancelamento!\r\rOperação cancelada.")});
    // Still the two titles from before: with no marked row the routine stops before it asks for a
    // reason.
    EXPECT_EQ(a.motivo.titulos.size(), 2);
}

TEST_P(CancelamentoTest, OrderStaysSentWhenACancellationOfItsPartsFails)
{
    Registrado("ORDPAG", "7001", "", nullptr, nullptr);
    Registrado("SUBORD", "7101", "", "1", "R-PAG-1", "N");
    CourtDouble& court = a.amb.court;
    court.answerPath(CourtDouble::kCancelPath, CourtAnswer::json(200, "{}"));
    // The answer changes once the first success line is logged. Part 7101 is thus cancelled with a
    // 200, and the post for part 7102 gets the 500.
    a.log.aoAdicionar = [&court](const QString& l) {
        if (l == QStringLiteral("\rPagamento Cancelado com Sucesso: "))
            court.answerPath(CourtDouble::kCancelPath, CourtAnswer::json(500, "{\"mensagem\":\"Falha.\"}"));
    };
    a.motivo.respostas = {QStringLiteral("Pagamento em duplicidade")};
    a.dm->CancelaPagamento();
    // The hook must not act on the later run, which uses the same log.
    a.log.aoAdicionar = nullptr;
    EXPECT_EQ(a.Postados(CourtDouble::kCancelPath).size(), 2);
    // The part that succeeded keeps its new state although the next one failed.
    EXPECT_EQ(a.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("7101"), QStringLiteral("CANCELA")), QStringLiteral("S"));
    // The failed part stays sent and keeps its code, which a later cancellation needs to post.
    EXPECT_EQ(a.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("7102"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("7102"), QStringLiteral("RETORNO_REGINF")),
              QStringLiteral("REG-ANTERIOR"));
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rFErro ao cancelar o envio do Pagamento: ")));
    // An order goes back to not sent only when its parts are all cancelled; here 7102 is still
    // with the court.
    EXPECT_EQ(a.Protocolo(QStringLiteral("ORDPAG"), QStringLiteral("7001"), QStringLiteral("ENVIOU")), QStringLiteral("S"));

    // Only-JSON: documents are shown, nothing is posted, the order keeps its mark.
    court.clearRequests();
    a.dm->FckApenasJson = true;
    a.motivo.respostas = {QStringLiteral("Pagamento em duplicidade")};
    a.dm->CancelaPagamento();
    EXPECT_TRUE(a.amb.Documentos().isEmpty());
    EXPECT_TRUE(a.json.Text().contains(CourtDouble::kCancelPath + QStringLiteral("\r{")));
    // REG-ANTERIOR is the code left over from the failed post, so the repeated run picks up that
    // part again.
    EXPECT_TRUE(a.json.Text().contains(QStringLiteral("\"codigoRegistro\": \"REG-ANTERIOR\"")));
    EXPECT_EQ(a.Protocolo(QStringLiteral("ORDPAG"), QStringLiteral("7001"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
}

// The mode name becomes the suffix of each test name, so it has to be unique and made of
// characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Modes, CancelamentoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
