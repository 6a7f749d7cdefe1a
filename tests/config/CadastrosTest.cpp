// The settings lists of the data module: managing units, budget units, actions and their themes,
// responsible persons and commitment categories.
#include "tests/config/AmbienteConfig.h"

#include <QDate>

using namespace config_teste;

namespace {

// The module is declared last because it takes pointers into b and msg. It is thus built after
// them and destroyed before them, and erros is already listening while it is constructed.
class CadastrosTest : public ::testing::Test {
protected:
    CadastrosTest()
        : b(DbMode::Embedded)
        , m(b.cnx.get(), b.cadcli.get(), nullptr)
    {
        m.FMensagens = &msg;
        // A callback that does nothing, so the module has something to call and no window is
        // needed.
        m.FAguarde = [](bool, const QString&, int, int) {};
    }
    Base b;
    Mensagens msg;
    ErrosBanco erros;
    TdmConfiguracoes m;
};

// Covers which entities are listed and when an edited token reaches the table: leaving the tab
// drops the edit, Salvar stores it.
TEST_F(CadastrosTest, UnidadesGestorasAtivasETokens)
{
    // Today is the limit case: entity 1, with DATA_EXT today, is still listed; entity 2, with
    // yesterday's date, is not; entity 3, with no date, is.
    b.Executa(QStringLiteral("UPDATE TABEMPRESA SET DATA_EXT = CURRENT_DATE WHERE EMPRESA = 1"));
    b.Executa(QStringLiteral("UPDATE TABEMPRESA SET DATA_EXT = CURRENT_DATE - 1 WHERE EMPRESA = 2"));
    b.Executa(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME) VALUES (-1, 1, 3, 'AUTARQUIA')"));
    m.TrocaTs(QStringLiteral("ENTIDADE"));
    QStringList nomes;
    for (m.qryEntidades->First(); !m.qryEntidades->Eof(); m.qryEntidades->Next())
        nomes << m.qryEntidades->FieldByName(QStringLiteral("NOME")).AsString();
    // The names come in alphabetical order, not by number: entity 3 stands before entity 1.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("AUTARQUIA"), QStringLiteral("PREFEITURA MUNICIPAL")}));

    // A token changed and the tab left without confirming: nothing stored.
    ASSERT_TRUE(m.qryEntidades->Locate({QStringLiteral("EMPRESA")}, {1}));
    m.qryEntidades->Edit();
    m.qryEntidades->FieldByName(QStringLiteral("TOKEN_TCE")).SetValue(QStringLiteral("segredo-1"));
    m.qryEntidades->Post();
    m.FechaQry();
    m.TrocaTs(QStringLiteral("UNIDADE"));
    // COALESCE makes a NULL token and an empty one read alike, while a missing row would give the
    // "<nenhuma>" marker and fail.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT COALESCE(TOKEN_TCE, '') FROM TABEMPRESA WHERE EMPRESA = 1")), QString());

    m.FechaQry();
    m.TrocaTs(QStringLiteral("ENTIDADE"));
    ASSERT_TRUE(m.qryEntidades->Locate({QStringLiteral("EMPRESA")}, {1}));
    m.qryEntidades->Edit();
    m.qryEntidades->FieldByName(QStringLiteral("TOKEN_TCE")).SetValue(QStringLiteral("segredo-1"));
    // Unlike the first edit, this one is not posted by the test: Salvar is called with the row
    // still being edited and has to include it.
    m.qryEntidades->FieldByName(QStringLiteral("CODLO_TCE")).SetValue(QStringLiteral("0101"));
    m.Salvar();
    EXPECT_EQ(msg.mensagens, QStringList{QStringLiteral("Alterações salvas com sucesso!")});
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT TOKEN_TCE || '|' || CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1")),
              QStringLiteral("segredo-1|0101"));
    // The other columns of the row must come through the save unchanged.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1")), QStringLiteral("PREFEITURA MUNICIPAL"));
}

// Covers the filter of the budget units and a save that the database refuses, caused by a value
// too long for its column.
TEST_F(CadastrosTest, UnidadesOrcamentariasErroAoSalvar)
{
    // Listed: a unit in use whose PODER is not '99'; not listed: one unused, one of PODER '99' and
    // one without PODER (the condition T.PODER <> '99' holds for neither).
    b.Executa(QStringLiteral("INSERT INTO TABUNIDADE (PK_TABUNIDADE, DB, CODLO, NOME, PODER) VALUES (10, 1, '0201', 'SAUDE', '01')"));
    b.Executa(QStringLiteral("INSERT INTO TABUNIDADE (PK_TABUNIDADE, DB, CODLO, NOME, PODER) VALUES (11, 1, '0202', 'SEM USO', '01')"));
    b.Executa(QStringLiteral("INSERT INTO TABUNIDADE (PK_TABUNIDADE, DB, CODLO, NOME, PODER) VALUES (12, 1, '0203', 'OUTRO', '99')"));
    b.Executa(QStringLiteral("INSERT INTO TABUNIDADE (PK_TABUNIDADE, DB, CODLO, NOME) VALUES (13, 1, '0204', 'SEM PODER')"));
    // Units 10, 12 and 13 each get a DESDIS row, which is what puts a unit in use; 11 gets none.
    // Units 12 and 13 can therefore be left out for their PODER alone.
    b.Executa(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, FK_TABUNIDADE) VALUES (20, 1, 1, 5, 10)"));
    b.Executa(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, FK_TABUNIDADE) VALUES (21, 1, 1, 6, 12)"));
    b.Executa(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, FK_TABUNIDADE) VALUES (22, 1, 1, 7, 13)"));
    m.TrocaTs(QStringLiteral("UNIDADE"));
    ASSERT_EQ(m.qryUnidadeOrc->RecordCount(), 1);
    EXPECT_EQ(m.qryUnidadeOrc->FieldByName(QStringLiteral("CODLO")).AsString(), QStringLiteral("0201"));
    m.qryUnidadeOrc->Edit();
    m.qryUnidadeOrc->FieldByName(QStringLiteral("CODETALVOR")).SetValue(QStringLiteral("CODIGO-LONGO-DEMAIS"));
    m.Salvar();
    // The failure shows in two places: the module's own general text here, and the database's
    // error in the application sink checked next.
    EXPECT_EQ(msg.mensagens, QStringList{QStringLiteral("Houve um erro ao salvar as alterações!")});
    EXPECT_FALSE(erros.textos.isEmpty());
    EXPECT_FALSE(m.qryUnidadeOrc->UpdatesPending()) << "the budget-unit changes are dropped";
}

// Covers the automatic numbering of actions without a type, then how the flags follow a change of
// NATPOLITICA.
TEST_F(CadastrosTest, RelacionaTipoAcaoENaturezaPolitica)
{
    // Keys and PROJATIV are deliberately out of step: key 1 has action 2003 and key 2 has 2001, so
    // the result tells which of them drives the numbering. TIPO 0 and ENVIOU_ALT 2 are the
    // starting values for the second half of the test.
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, "
                             "TIPOACAO, NATPOLITICA, TIPO, ENVIOU_ALT) VALUES (1, 1, 1, '0001', '2003', '04', '122', NULL, '01', 0, 2)"));
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, "
                             "TIPOACAO) VALUES (2, 1, 1, '0001', '2001', '04', '122', NULL)"));
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, "
                             "TIPOACAO) VALUES (3, 1, 1, '0001', '2002', '04', '122', '7')"));
    // A type made of blanks counts as missing, just like NULL.
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, "
                             "TIPOACAO) VALUES (4, 1, 1, '0001', '2004', '04', '122', '   ')"));
    m.TrocaTs(QStringLiteral("TIPOACAO"));
    ASSERT_TRUE(m.RelacionaTipoAcao()) << m.msgErro.toStdString();
    EXPECT_EQ(b.Conta(QStringLiteral("SELECT COUNT(*) FROM TCEKV_TIPOACAO WHERE TIPOACAO = '1'")), 0) << "cache only";
    m.Salvar();
    // Read by PROJATIV: 2001, 2003 and 2004 had no type and get 1, 2 and 3, each with APENAS_ACAO
    // 'S'. Action 2002 keeps its 7 and its NULL flag, shown as '-', and the 7 does not shift the
    // count.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT LIST(TRIM(TIPOACAO) || COALESCE(APENAS_ACAO, '-'), ',') FROM "
                                     "(SELECT TIPOACAO, APENAS_ACAO FROM TCEKV_TIPOACAO ORDER BY PROJATIV)")),
              QStringLiteral("1S,7-,2S,3S"));

    // The political nature: changed, TIPO 2 and ENVIOU_ALT 1; back to the stored one, ENVIOU_ALT as stored.
    m.FechaQry();
    // The tab is reopened so that the dataset's stored values are those now in the table; the
    // comparison with the stored nature depends on them.
    m.TrocaTs(QStringLiteral("TIPOACAO"));
    ASSERT_TRUE(m.qryTipoAcao->Locate({QStringLiteral("PK_TCEKV_TIPOACAO")}, {1}));
    m.qryTipoAcao->Edit();
    m.qryTipoAcao->FieldByName(QStringLiteral("NATPOLITICA")).SetValue(QStringLiteral("02"));
    m.NatPoliticaAlterada();
    EXPECT_EQ(m.qryTipoAcao->FieldByName(QStringLiteral("TIPO")).AsInteger(), 2);
    EXPECT_EQ(m.qryTipoAcao->FieldByName(QStringLiteral("ENVIOU_ALT")).AsInteger(), 1);
    m.qryTipoAcao->Edit();
    m.qryTipoAcao->FieldByName(QStringLiteral("NATPOLITICA")).SetValue(QStringLiteral("01"));
    m.NatPoliticaAlterada();
    // TIPO does not go back with the nature: the row was inserted with 0, yet the 2 set by the
    // first change stays. ENVIOU_ALT alone returns, from 1 to 2.
    EXPECT_EQ(m.qryTipoAcao->FieldByName(QStringLiteral("TIPO")).AsInteger(), 2);
    EXPECT_EQ(m.qryTipoAcao->FieldByName(QStringLiteral("ENVIOU_ALT")).AsInteger(), 2);
}

// Walks three themes in different sending states through deletion, change of kind and code
// picking. The steps build on each other: the messages pile up in msg and the final list depends
// on each earlier change.
TEST_F(CadastrosTest, TemasTransversais)
{
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO) "
                             "VALUES (1, 1, 1, '0001', '2001', '04', '122')"));
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TEMA_TRANSVERSAIS (PK_TCEKV_TEMA_TRANSVERSAIS, DB, FK_TCEKV_TIPOACAO, "
                             "CODTRANSVERSAL, TIPO, ENVIOU, ENVIOU_ALT) VALUES (100, 1, 1, '01.01.01', 2, 2, 1)"));
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TEMA_TRANSVERSAIS (PK_TCEKV_TEMA_TRANSVERSAIS, DB, FK_TCEKV_TIPOACAO, "
                             "CODTRANSVERSAL, TIPO, ENVIOU, ENVIOU_ALT) VALUES (101, 1, 1, '01.02.01', 3, 0, 2)"));
    b.Executa(QStringLiteral("INSERT INTO TCEKV_TEMA_TRANSVERSAIS (PK_TCEKV_TEMA_TRANSVERSAIS, DB, FK_TCEKV_TIPOACAO, "
                             "CODTRANSVERSAL, TIPO, ENVIOU, ENVIOU_ALT) VALUES (102, 1, 1, '01.03.01', 9, NULL, 0)"));
    QStringList pedidos;
    QString escolha = QStringLiteral("05.01.02");
    // Stands in for the code picker: it notes which list was asked for and returns escolha. That
    // is captured by reference, so a later assignment changes what the next pick returns.
    m.FEscolheCodigo = [&](const QString& lista) {
        pedidos << lista;
        return escolha;
    };
    m.AbrirDataSetTema(1);
    DataSet& t = *m.qryTemaTransversal;
    ASSERT_EQ(t.RecordCount(), 3);
    // Moves to the theme with this key. The module's theme methods work on the current row, so
    // each group of checks has to move first.
    auto vai = [&t](int pk) { return t.Locate({QStringLiteral("PK_TCEKV_TEMA_TRANSVERSAIS")}, {pk}); };
    auto texto = [&t](const char* campo) { return t.FieldByName(QString::fromLatin1(campo)).AsString(); };

    ASSERT_TRUE(vai(100));
    // Theme 100 holds ENVIOU 2, ENVIOU_ALT 1 and TIPO 2, which read as "Sim", "Não" and
    // "Alteração". In both flags 2 is the sent state; ENVIOU 0 and ENVIOU_ALT 1 read as "Não".
    EXPECT_EQ(texto("ENVIOU_DESC") + u'|' + texto("ENVIOU_ALT_DESC") + u'|' + TextoTipoTema(t.FieldByName(QStringLiteral("TIPO")).Value()),
              QStringLiteral("Sim|Não|Alteração"));
    EXPECT_FALSE(m.ExcluirTema());
    EXPECT_FALSE(m.AlteraTipoTema(QStringLiteral("Criação")));
    // A refused change must leave the kind as it was.
    EXPECT_EQ(t.FieldByName(QStringLiteral("TIPO")).AsInteger(), 2);
    ASSERT_TRUE(vai(101));
    EXPECT_EQ(texto("ENVIOU_DESC") + u'|' + texto("ENVIOU_ALT_DESC"), QStringLiteral("Não|Sim"));
    // ENVIOU is 0 here, but ENVIOU_ALT 2 is enough to refuse "Criação". The same row can still be
    // deleted further down, so the two operations do not share one condition.
    EXPECT_FALSE(m.AlteraTipoTema(QStringLiteral("Criação")));
    ASSERT_TRUE(vai(102));
    // Theme 102 has values outside the known ones, NULL, 0 and 9, and each gives an empty text.
    EXPECT_EQ(texto("ENVIOU_DESC") + u'|' + texto("ENVIOU_ALT_DESC") + u'|' + TextoTipoTema(t.FieldByName(QStringLiteral("TIPO")).Value()),
              QStringLiteral("||"));
    // In order: the deletion of 100, the change of 100 and the change of 101. Each refusal adds
    // exactly one message.
    EXPECT_EQ(msg.mensagens, (QStringList{QStringLiteral("Tema já foi enviado, não é permitida a sua exclusão."),
                                          QStringLiteral("Tema já foi enviado, não pode ser alterado para Criação"),
                                          QStringLiteral("Tema já foi enviado, não pode ser alterado para Criação")}));
    // "Alteração" on a theme stored otherwise: a new code is picked and the change is to report.
    EXPECT_TRUE(m.AlteraTipoTema(QStringLiteral("Alteração")));
    // The code comes from the picker and ENVIOU_ALT goes from 0 to 1.
    EXPECT_EQ(texto("CODTRANSVERSAL") + u'|' + texto("ENVIOU_ALT"), QStringLiteral("05.01.02|1"));
    // Back to the stored kind: ENVIOU_ALT as stored.
    b.Executa(QStringLiteral("UPDATE TCEKV_TEMA_TRANSVERSAIS SET TIPO = 9 WHERE PK_TCEKV_TEMA_TRANSVERSAIS = 102"));
    EXPECT_TRUE(m.AlteraTipoTema(QStringLiteral("texto qualquer")));
    // This text names no known kind; the call still succeeds and leaves TIPO NULL.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("TIPO")).IsNull());

    // A theme with ENVIOU_ALT 2 can be deleted, after the question.
    ASSERT_TRUE(vai(101));
    // Goes through because the recorder answers yes; the question quotes the code of the current
    // theme.
    EXPECT_TRUE(m.ExcluirTema());
    EXPECT_EQ(msg.perguntas.last(), QStringLiteral("Deseja mesmo remover o tema transversal: 01.02.01"));

    escolha = QStringLiteral("02.04.01");
    // The picked code goes into a new row and does not replace that of an existing theme; the
    // final list bears this out.
    EXPECT_TRUE(m.PesquisaTema());
    EXPECT_TRUE(m.SalvarTema());
    EXPECT_EQ(msg.mensagens.last(), QStringLiteral("Registro Salvo com Sucesso!"));
    EXPECT_EQ(pedidos.first(), QStringLiteral("FrmManutencao(TemaTransversal)"));
    // Theme 100 kept its code, 101 is gone, 102 was recoded to 05.01.02 and 02.04.01 was added:
    // three rows minus one plus one.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT LIST(CODTRANSVERSAL, ',') FROM (SELECT CODTRANSVERSAL FROM TCEKV_TEMA_TRANSVERSAIS "
                                     "ORDER BY CODTRANSVERSAL)")),
              QStringLiteral("01.01.01,02.04.01,05.01.02"));
    // The new theme must end up with a real, positive key, not a provisional one.
    EXPECT_GT(b.Valor(QStringLiteral("SELECT PK_TCEKV_TEMA_TRANSVERSAIS FROM TCEKV_TEMA_TRANSVERSAIS WHERE CODTRANSVERSAL = '02.04.01'"))
                  .toLongLong(),
              0);
}

// Covers how codes are given out, what happens when another session takes the code first, and the
// deletion of a person.
TEST_F(CadastrosTest, ResponsaveisCodigoEConflito)
{
    // Each arg call fills all places with its number, so code 7 is named P7. It alone belongs to
    // entity 2.
    for (int codigo : {1, 2, 7})
        b.Executa(QStringLiteral("INSERT INTO RESPONSAVEIS (CODIGO, EMPRESA, NOME) VALUES (%1, %2, 'P%1')").arg(codigo).arg(codigo == 7 ? 2 : 1));
    // The next code is the highest of all entities plus one: 7 + 1 = 8. Counting entity 1 alone,
    // or filling the gap, would give 3.
    EXPECT_EQ(m.ProximoCodigoResponsavel(), 8);
    // The test never sets EMPRESA on the new row, yet expects 1 in the table, so the module's
    // current entity has to be set before NovoResponsavel.
    m.FEmpresa = 1;
    m.AbreDatasetResponsavel(1);
    EXPECT_EQ(m.qryResp->RecordCount(), 2);
    // No person matches -1, so the dataset opens empty, ready for a new row.
    m.AbreDatasetResponsavel(-1);
    EXPECT_EQ(m.qryResp->RecordCount(), 0);
    m.NovoResponsavel();
    m.qryResp->FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("JOANA"));
    m.qryResp->FieldByName(QStringLiteral("TIPO_RESP")).SetValue(QStringLiteral("6 - Jurídico"));
    // The list text is turned into its leading number before it is stored: "09 - ..." becomes 9.
    m.qryResp->FieldByName(QStringLiteral("ESCOLARIDADE")).SetValue(
        EscolaridadeDoTexto(QStringLiteral("09 - PÓS-GRADUAÇÃO (STRICTO SENSU, NÍVEL MESTRADO) - INCOMPLETO")));
    m.qryResp->Post();
    // Another session took code 8 meanwhile.
    b.Executa(QStringLiteral("INSERT INTO RESPONSAVEIS (CODIGO, EMPRESA, NOME) VALUES (8, 2, 'OUTRA SESSAO')"));
    // Code 8 is now taken, so the save has to give the row another code and still report success,
    // with no error shown to the user.
    m.Salvar();
    EXPECT_EQ(msg.mensagens, QStringList{QStringLiteral("Alterações salvas com sucesso!")});
    // The two nines are unrelated: the first is the new code after the clash over 8, the last is
    // the schooling. The middle 1 is the entity.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT CODIGO || '|' || EMPRESA || '|' || ESCOLARIDADE FROM RESPONSAVEIS WHERE NOME = 'JOANA'")),
              QStringLiteral("9|1|9"));
    // Compares just the first character, so the check does not depend on whether the description
    // after the number is stored too.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT NOME FROM RESPONSAVEIS WHERE SUBSTRING(TIPO_RESP FROM 1 FOR 1) = '6'")),
              QStringLiteral("JOANA"));

    // Reopened for entity 1, since the dataset used for the insert was opened on no person at all.
    m.AbreDatasetResponsavel(1);
    ASSERT_TRUE(m.qryResp->Locate({QStringLiteral("NOME")}, {QStringLiteral("JOANA")}));
    EXPECT_TRUE(m.ExcluirResponsavel());
    // The deletion is in the table without a call to Salvar, unlike the edits above.
    EXPECT_EQ(b.Conta(QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS WHERE NOME = 'JOANA'")), 0);
    EXPECT_EQ(m.qryResp->RecordCount(), 2);
}

// Covers which commitments are listed, the filter by entity, and that an edited category reaches
// exactly one row.
TEST_F(CadastrosTest, CategoriaTCEDosEmpenhos)
{
    // Parents come first, as the later rows refer to them by key. DESPES 30 and 31 share ficha 5
    // and number 77 but belong to entities 1 and 2; 32 hangs on a DESDIS tied to EXTRA, and 33 has
    // VADEM 0.
    for (const char* sql : {
             "INSERT INTO EXTRA (PK_EXTRA, BALCO) VALUES (2, '111111')",
             "INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, CODLO) VALUES (20, 1, 1, 5, '0201')",
             // The same ficha number in another entity.
             "INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, CODLO) VALUES (21, 1, 2, 5, '0301')",
             "INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, FK_EXTRA) VALUES (22, 1, 1, 6, 2)",
             "INSERT INTO DESPES (PK_DESPES, DB, FICHA, FK_DESDIS, PKEMP, NEMPG, VADEM) VALUES (30, 1, 5, 20, 300, 77, 10)",
             "INSERT INTO DESPES (PK_DESPES, DB, FICHA, FK_DESDIS, PKEMP, NEMPG, VADEM) VALUES (31, 1, 5, 21, 301, 77, 10)",
             "INSERT INTO DESPES (PK_DESPES, DB, FICHA, FK_DESDIS, PKEMP, NEMPG, VADEM) VALUES (32, 1, 6, 22, 302, 78, 10)",
             "INSERT INTO DESPES (PK_DESPES, DB, FICHA, FK_DESDIS, PKEMP, NEMPG, VADEM) VALUES (33, 1, 5, 20, 303, 79, 0)",
         })
        b.Executa(QString::fromUtf8(sql));
    m.TrocaTs(QStringLiteral("EMPENHOOR"));
    // Two of the four commitments are listed, and 30 and 31 are the plain cases. Joining by ficha
    // number instead of FK_DESDIS would pair each of them with both entities.
    EXPECT_EQ(m.qryEmpenhoOR->RecordCount(), 2);
    // The filter is the entity number as text. It leaves DESPES 31, whose CODLO 0301 comes from
    // the DESDIS of entity 2.
    m.FiltraEmpenhos(QStringLiteral("2"));
    ASSERT_EQ(m.qryEmpenhoOR->RecordCount(), 1);
    EXPECT_EQ(m.qryEmpenhoOR->FieldByName(QStringLiteral("CODLO")).AsString(), QStringLiteral("0301"));
    m.qryEmpenhoOR->Edit();
    // Typed as bare digits and stored with dots: 33903900 becomes 3.3.90.39.00, in groups of 1, 1,
    // 2, 2 and 2 digits.
    m.qryEmpenhoOR->FieldByName(QStringLiteral("CATEC_ANT2")).SetValue(QStringLiteral("33903900"));
    m.Salvar();
    // DESPES 30 stays untouched although it has the same ficha and commitment number as 31, so the
    // update has to go by key and not by those numbers.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT LIST(PK_DESPES || ':' || COALESCE(CATEC_ANT2, '-'), ',') FROM "
                                     "(SELECT PK_DESPES, CATEC_ANT2 FROM DESPES ORDER BY PK_DESPES)")),
              QStringLiteral("30:-,31:3.3.90.39.00,32:-,33:-"));
    // An empty filter lifts the restriction and brings back both entities.
    m.FiltraEmpenhos(QString());
    EXPECT_EQ(m.qryEmpenhoOR->RecordCount(), 2);
}

} // namespace
