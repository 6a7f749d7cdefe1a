// The record-status screen driven offscreen as support staff use it: choose the service and the
// entity, read the court's spreadsheet (a fixture ".xls") on the worker, see both protocols side
// by side in their colours, confirm and find the court's protocols in the ledger; the period tabs of
// the budget-execution kinds; and the ledger import revealed on the bottom panel.
#include "reporting/contabil/ui/SituacaoRegistros.h"

#include "config/DmConfiguracoes.h"
#include "config/ui/ComparacaoTela.h"
#include "data/Instalacao.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "tests/reporting_ui/AmbienteTela.h"
#include "tests/support/ui/Respostas.h"
#include "tests/support/ui/TelaTeste.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
#define Q QStringLiteral

// Differs from the accounting screens' shared list: it takes the configuration schema, which the
// comparison behind this screen belongs to, and leaves out the pipeline schema. Tables come before
// the data files that fill them.
const QStringList kScripts = {Q("schema/core.sql"),       Q("schema/fd.sql"),         Q("schema/log.sql"),
                              Q("schema/pcasp_main.sql"), Q("schema/pcasp_cc.sql"),   Q("schema/pcasp_cc_more.sql"),
                              Q("schema/protocolo.sql"),  Q("schema/entidades.sql"),  Q("schema/configuracoes.sql"),
                              Q("schema/contabil.sql"),   Q("data/core.sql"),         Q("data/contabil.sql")};

// Reads by field name straight from the model, so neither the position of a column nor its being
// hidden matters.
QString Celula(TZOMPDBGridUso* g, int linha, const QString& campo)
{
    return TDataSetModel::Texto(g->Modelo()->ValorCampo(linha, campo));
}

// The text colour the grid draws a row in.
QColor CorDaLinha(TZOMPDBGridUso* g, int linha)
{
    // Nothing is painted: the delegate is asked to fill a style option for the row's first cell,
    // and the text colour is read from its palette. The cast is unchecked, so the grid passed in
    // must carry a TDelegateComparacao.
    QStyleOptionViewItem o;
    static_cast<TDelegateComparacao*>(g->itemDelegate())->initStyleOption(&o, g->Modelo()->index(linha, 0));
    return o.palette.color(QPalette::Text);
}

// The row of the grid whose field has the value.
int Linha(TZOMPDBGridUso* g, const QString& campo, const QString& valor)
{
    // Takes the first match, so the value should be unique in the list, as the process numbers of
    // these tests are.
    for (int i = 0; i < g->Modelo()->rowCount(); ++i)
        if (Celula(g, i, campo) == valor)
            return i;
    return -1;
}

// A double click on a widget.
void ClicaDuasVezes(QWidget* w)
{
    // Sent straight to the widget and handled before sendEvent returns, so a caller can check the
    // effect on its next line.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Chooses the file in the screen's open-file dialog when it comes up.
void EscolheArquivo(const QString& arquivo)
{
    // Must be called before the click that opens the dialog, since that click does not return
    // while the dialog is up. The path is captured by copy because the lambda runs after this
    // function has returned.
    AoAbrirModal([arquivo](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->nameFilters(), QStringList{Q("*.xls")});
        d->selectFile(arquivo);
        // Called by name through the meta-object system because QFileDialog declares accept()
        // protected.
        QMetaObject::invokeMethod(d, "accept");
    }, 20000);
}

// Each test starts with support access; a test for an ordinary user changes the login before it
// creates the screen.
class SituacaoRegistrosTest : public ::testing::TestWithParam<DbMode> {
protected:
    SituacaoRegistrosTest()
    {
        // Support staff: the login begins with the installation's support prefix.
        Instalacao::Grava(Q("PrefixoLoginSuporte"), Q("@"), false);
        // A global that outlives the test, so it is set again for each one and a login left by an
        // earlier test has no effect.
        ZOMP_Login = Q("@SUPORTE");
    }
    // Gives receipt and sent mark as one text, such as "R-14|S". COALESCE is needed because
    // joining a NULL receipt would make the whole result NULL; a row without receipt reads "|N",
    // while an empty result means the row is gone.
    QString Ledger(qint64 pk)
    {
        return t.valor(Q("SELECT COALESCE(RETORNO_REGINF, '') || '|' || ENVIOU FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = %1").arg(pk));
    }
    qint64 Protocolo(const QString& tabela, int chave, const QString& tipo1, const QString& recibo, const QString& enviou)
    {
        // The key passed is -1 and RETURNING gives back the one the row really got, which is what
        // Ledger needs to find the row later.
        return dbvalue::toInt64(
            t.cnx()
                .selectOne(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, CANCELA, "
                             "RETORNO_REGINF) VALUES (-1, 1, :T, :C, :T1, 1, :E, 'N', :R) RETURNING PK_TCE_PROTOCOLO"),
                           {{Q("T"), tabela}, {Q("C"), QString::number(chave)}, {Q("T1"), tipo1}, {Q("E"), enviou}, {Q("R"), recibo}})
                .values.at(0));
    }

    // Built before the constructor body, which writes the installation's support prefix.
    AmbienteTela t{GetParam(), kScripts};
};

} // namespace

// Needs neither database nor screen: both functions are static. The kind found from a caption is
// fed to the title lookup, so each row checks the pair. Number 12 has no caption here, and an
// unknown caption falls back to kind 0 with the plain "Codigo" title.
TEST(SituacaoRegistros, KindsAndCodeTitlesOfTheSubServices)
{
    const struct {
        const char* caption;
        int tipo;
        const char* titulo;
    } casos[] = {
        {"Contratos", 1, "Codigo"},
        {"Aditamentos do Contrato", 2, "Codigo"},
        {"Pré Publicação", 3, "Codigo"},
        {"Homologações Licitação", 4, "Codigo"},
        {"Compra Direta", 5, "Codigo"},
        {"Publicação(Licitação)", 6, "Codigo"},
        {"Empenhos", 7, "Nº Empenho/Cod. Unidade Orç."},
        {"Liquidações", 8, "Nº Empenho/Cod. Unidade Orç. + Data Liq. + Seq. Liq."},
        {"Pagamentos", 9, "Nº Empenho/Cod. Unidade Orç. + Data Pag. + Seq. Pag."},
        {"Liquidações Estorno", 10, "Nº Empenho/Cod. Unidade Orç. + Data Liq. + Seq. Liq."},
        {"Empenhos Estorno", 11, "Nº Empenho/Cod. Unidade Orç."},
        {"Pagamentos Estorno", 13,
         "Nº Empenho/Cod. Unidade Orç. + Data Pag. + Seq. Pag. + Data Estorno + Seq. Estorno"},
        {"Outra Coisa", 0, "Codigo"},
    };
    for (const auto& c : casos) {
        const int tipo = TfrmSituacaoRegistros::TipoDoSubServico(QString::fromUtf8(c.caption));
        EXPECT_EQ(tipo, c.tipo) << c.caption;
        EXPECT_EQ(TfrmSituacaoRegistros::TituloCodigo(tipo), QString::fromUtf8(c.titulo)) << c.caption;
    }
}

TEST_P(SituacaoRegistrosTest, TheCourtSpreadsheetIsComparedAndItsProtocolsConfirmed)
{
    // Five purchases, one for each outcome of the comparison. Their keys 7 to 11 are the CHAVE of
    // the ledger rows below, and their process numbers are what the grid shows as CODIGO.
    for (const char* sql : {
             "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO, NATUREZATCE) VALUES (7, 1, 1, '12/2025', 2025, '3')",
             "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO, NATUREZATCE) VALUES (8, 1, 1, '13/2025', 2025, '3')",
             "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO, NATUREZATCE) VALUES (9, 1, 1, '14/2025', 2025, '3')",
             "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO, NATUREZATCE) VALUES (10, 1, 1, '15/2025', 2025, '3')",
             "INSERT INTO CADLIC (PK_CADLIC, DB, EMPRESA, PROCLIC, ANO, NATUREZATCE) VALUES (11, 1, 1, '16/2025', 2025, '3')",
         })
        t.cnx().execute(QString::fromUtf8(sql));
    // Stored receipt differs from the spreadsheet's: R-OLD is to be replaced by P-12.
    const qint64 segundaChave = Protocolo(Q("CADLIC"), 7, Q("DILIC"), Q("R-OLD"), Q("S"));
    // Marked X and still without receipt: the confirmation must both fill in the protocol and turn
    // the mark into S.
    const qint64 numerico = Protocolo(Q("CADLIC"), 8, Q("DILIC"), QString(), Q("X"));
    // Same protocol on both sides, the one case drawn in green.
    const qint64 igual = Protocolo(Q("CADLIC"), 9, Q("DILIC"), Q("R-14"), Q("S"));
    // Listed in the spreadsheet with a blank protocol, which must not erase R-15.
    const qint64 protocoloEmBranco = Protocolo(Q("CADLIC"), 10, Q("DILIC"), Q("R-15"), Q("S"));
    // Absent from the spreadsheet, so its ledger row must stay as it is.
    const qint64 naoListado = Protocolo(Q("CADLIC"), 11, Q("DILIC"), Q("R-16"), Q("S"));

    TfrmSituacaoRegistros f;
    f.show();
    ProcessaEventos();
    EXPECT_EQ(f.lblTitulo->text(), Q("Situação dos Registros"));
    EXPECT_TRUE(f.BtnOk->isVisible());
    EXPECT_FALSE(f.BtnOk->isEnabled()) << "enabled by a run of Carrega XLS";
    EXPECT_TRUE(f.btnCarregaXLS->isVisible());
    EXPECT_FALSE(f.btnCarregaContabil->isVisible());
    EXPECT_FALSE(f.pgSituacao->isVisible());
    EXPECT_FALSE(f.cbSubServico->isEnabled());
    EXPECT_EQ(f.spEmpresaCompara->toolTip(), Q("Consulta tabela de Entidades"));

    // Choosing the service fills and enables the sub-service list, so it has to come before any
    // choice of sub-service.
    f.cbServico->setCurrentText(Q("Atos Jurídicos"));
    EXPECT_TRUE(f.cbSubServico->isEnabled());
    QStringList itens;
    for (int i = 0; i < f.cbSubServico->count(); ++i)
        itens << f.cbSubServico->itemText(i);
    EXPECT_EQ(itens, (QStringList{Q("Pré Publicação"), Q("Homologações Licitação"), Q("Compra Direta"), Q("Contratos"),
                                  Q("Aditamentos do Contrato")}));
    f.edtEntidade->setText(Q("1"));
    // With the entity already typed, this choice alone loads the comparison; no button is pressed
    // before the five rows are there.
    f.cbSubServico->setCurrentText(Q("Compra Direta"));
    EXPECT_EQ(f.lblEntidade->text(), Q("PREFEITURA MUNICIPAL"));
    TZOMPDBGridUso* g = f.gridComparaInf;
    ASSERT_EQ(g->Modelo()->rowCount(), 5);
    // Columns are checked by position: 1 is the entity, 3 the term and 6 the ledger key. Columns 1
    // and 6 depend on support access, column 3 on the kind chosen.
    EXPECT_FALSE(g->isColumnHidden(1)) << "Empresa: support staff";
    EXPECT_FALSE(g->isColumnHidden(6)) << "Chave TCE_PROTOCOLO: support staff";
    EXPECT_FALSE(g->isColumnHidden(3)) << "Termo shown for kinds 2 to 6";
    EXPECT_EQ(g->Modelo()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), Q("Chave TCE_PROTOCOLO"));

    // "Carrega XLS": the spreadsheet read on the worker, its protocols beside the stored ones.
    EscolheArquivo(TestDatabase::fixturePath(Q("sheets/protocolos_compra_direta.xls")));
    // The file dialog opens and closes inside this click. The completion box comes later from the
    // event loop, which EsperaAte keeps running, so its answer can still be registered after the
    // click.
    f.btnCarregaXLS->click();
    QString mensagem;
    RespondeMensagem(QMessageBox::Ok, &mensagem);
    ASSERT_TRUE(EsperaAte([&] { return !mensagem.isEmpty(); }, 60000));
    EXPECT_EQ(mensagem, Q("Comparação concluída!"));
    EXPECT_FALSE(f.Executando());
    EXPECT_TRUE(f.BtnOk->isEnabled());
    EXPECT_EQ(f.pbProgresso->value(), f.pbProgresso->maximum());
    // Looks the row up by process number on each call, so it holds whatever the row order and can
    // be used again after the list is reloaded.
    const auto xls = [&](const char* proclic) {
        return Celula(g, Linha(g, Q("CODIGO"), QString::fromUtf8(proclic)), Q("PROTOCOLO_XLS"));
    };
    const auto cor = [&](const char* proclic) { return CorDaLinha(g, Linha(g, Q("CODIGO"), QString::fromUtf8(proclic))); };
    EXPECT_EQ(xls("12/2025"), Q("P-12")) << "found on its second code";
    EXPECT_EQ(xls("13/2025"), Q("1313")) << "a numeric cell by its text; a code between blanks trimmed";
    EXPECT_EQ(xls("14/2025"), Q("R-14"));
    EXPECT_EQ(xls("15/2025"), QString());
    EXPECT_EQ(xls("16/2025"), QString());
    // Red marks a spreadsheet protocol that is not the stored one: P-12 against R-OLD here, and
    // 1313 against no receipt on the next line. Equal protocols, as R-14 on both sides, are green.
    EXPECT_EQ(cor("12/2025"), QColor(255, 0, 0));
    EXPECT_EQ(cor("13/2025"), QColor(255, 0, 0));
    EXPECT_EQ(cor("14/2025"), QColor(0, 128, 0));
    EXPECT_EQ(cor("16/2025"), g->palette().color(QPalette::Text)) << "no spreadsheet protocol: the grid's font";

    // "&Confirmar": only the spreadsheet's protocols that are not blank reach the ledger.
    Respostas r([](const QString& texto) {
        // Answers by the text of each box: Yes to the question that starts with "Deseja", OK to
        // the rest. The texts are kept in order, so the question can be checked as the first one.
        return texto.startsWith(Q("Deseja")) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    f.BtnOk->click();
    // Waits for the message and for the end of the run, because the ledger is read right after and
    // the list must already be reloaded.
    ASSERT_TRUE(EsperaAte([&] { return r.textos.contains(Q("Alterações salvas com sucesso!")) && !f.Executando(); }, 60000))
        << r.textos.join(u'|').toStdString();
    EXPECT_EQ(r.textos.first(), Q("Deseja acertar os protocolos de acordo com o XLS do e-Talvor ?"));
    // The old receipt gives way to the spreadsheet's; the row was already marked S and stays so.
    EXPECT_EQ(Ledger(segundaChave), Q("P-12|S"));
    // Shows both changes at once: the receipt is filled in and the mark goes from X to S.
    EXPECT_EQ(Ledger(numerico), Q("1313|S"));
    EXPECT_EQ(Ledger(igual), Q("R-14|S"));
    EXPECT_EQ(Ledger(protocoloEmBranco), Q("R-15|S")) << "a blank protocol of the spreadsheet is never written";
    EXPECT_EQ(Ledger(naoListado), Q("R-16|S"));
    // The list is loaded again: the spreadsheet's protocols are gone, the stored ones are new.
    ASSERT_EQ(g->Modelo()->rowCount(), 5);
    // The protocols read from the file live only in the loaded comparison, so a reload leaves that
    // column blank while the ledger column now holds P-12.
    EXPECT_EQ(xls("12/2025"), QString());
    EXPECT_EQ(Celula(g, Linha(g, Q("CODIGO"), Q("12/2025")), Q("RETORNO_REGINF")), Q("P-12"));
}

TEST_P(SituacaoRegistrosTest, ExecutionKindsShowTheirPeriodTabAndTheImportIsRevealed)
{
    TfrmSituacaoRegistros f;
    f.show();
    ProcessaEventos();
    // The six kinds are commitments, settlements and payments, each with its reversal.
    f.cbServico->setCurrentText(Q("Execução"));
    EXPECT_EQ(f.cbSubServico->count(), 6);
    f.edtEntidade->setText(Q("1"));
    f.cbSubServico->setCurrentText(Q("Liquidações Estorno"));
    EXPECT_TRUE(f.pgSituacao->isVisible());
    EXPECT_EQ(f.pgSituacao->tabText(f.pgSituacao->currentIndex()), Q("Liquidações Estorno"));
    // Checks every tab, so exactly the one named after the chosen kind may be visible.
    for (int i = 0; i < f.pgSituacao->count(); ++i)
        EXPECT_EQ(f.pgSituacao->isTabVisible(i), f.pgSituacao->tabText(i) == Q("Liquidações Estorno")) << i;
    EXPECT_EQ(f.gridComparaInf->Modelo()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              Q("Nº Empenho/Cod. Unidade Orç. + Data Liq. + Seq. Liq."));
    // The term column belongs to kinds 2 to 6; this reversal is kind 10.
    EXPECT_TRUE(f.gridComparaInf->isColumnHidden(3));

    // "Filtrar" takes the dates of its own tab: a blank start and a set end filter on the end alone.
    TfrmSituacaoRegistros::AbaPeriodo a = f.abasPeriodo.value(Q("Liquidações Estorno"));
    a.ate->SetData(QDate(2025, 4, 30));
    // A decoy: this start date sits on another tab. Were the wrong tab read, FData1 would be
    // 01/01/2025 instead of blank.
    f.abasPeriodo.value(Q("Liquidações")).de->SetData(QDate(2025, 1, 1));
    a.filtrar->click();
    // The blank start stays an empty text instead of turning into some default date, and the
    // filter is still switched on by the end date alone.
    EXPECT_EQ(f.Configuracoes().FData1, QString());
    EXPECT_EQ(f.Configuracoes().FData2, Q("30/04/2025"));
    EXPECT_TRUE(f.Configuracoes().qryComparaInf->Filtered());

    // A double click on the bottom panel reveals "Carrega Contabil" to support staff.
    ClicaDuasVezes(f.PnConf);
    // The login set by the fixture begins with the support prefix; the same double click by an
    // ordinary user reveals nothing, as the next test checks.
    EXPECT_TRUE(f.btnCarregaContabil->isVisible());

    // The import of the month from the court's ledger workbook, on its worker.
    t.cnx().execute(Q("INSERT INTO CONPLA_TCE (BALCO, ESPECIFIC) VALUES ('111', 'CC 5')"));
    // An old entry of entity 1 inside the month to import. The import replaces the month, so this
    // row must disappear.
    t.cnx().execute(Q("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, SEQ_SAGRES, DATAE, BALCO, DISCRI) VALUES (9001, '1', 1, '2025-03-02', '111', 'VELHO')"));
    EscolheArquivo(TestDatabase::fixturePath(Q("sheets/razao_marco.xls")));
    // Registered before the click along with the file choice. The question about erasing the month
    // must be answered Yes for the import to go on; the completion box gets OK.
    Respostas r([](const QString& texto) {
        return texto.startsWith(Q("Ao importar")) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    f.btnCarregaContabil->click();
    ASSERT_TRUE(EsperaAte([&] { return r.textos.contains(Q("Importação concluída!")) && !f.Executando(); }, 60000))
        << r.textos.join(u'|').toStdString();
    EXPECT_EQ(r.textos.first(), Q("Ao importar o XLS será apagada as informações do mês: 03, deseja Prosseguir?"));
    // The old entry would count here too, so together with the next check the four rows are those
    // brought by the workbook.
    EXPECT_EQ(t.valor(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE UG = '1' AND EXTRACT(MONTH FROM DATAE) = 3")), Q("4"));
    EXPECT_EQ(t.valor(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE DISCRI = 'VELHO'")), Q("0"));
    // An import enables the confirm button just as a spreadsheet comparison does.
    EXPECT_TRUE(f.BtnOk->isEnabled());
}

TEST_P(SituacaoRegistrosTest, WithoutSupportAccessTheSupportControlsStayHidden)
{
    // Has no support prefix. It is changed before the screen is created, so the screen is built
    // for an ordinary user from the start.
    ZOMP_Login = Q("ANA");
    TfrmSituacaoRegistros f;
    f.show();
    ProcessaEventos();
    EXPECT_FALSE(f.BtnOk->isVisible());
    EXPECT_FALSE(f.btnCarregaXLS->isVisible());
    // The gesture that reveals the import to support staff must do nothing for this login.
    ClicaDuasVezes(f.PnConf);
    EXPECT_FALSE(f.btnCarregaContabil->isVisible());
    f.cbServico->setCurrentText(Q("Atos Jurídicos"));
    f.edtEntidade->setText(Q("1"));
    f.cbSubServico->setCurrentText(Q("Contratos"));
    EXPECT_TRUE(f.gridComparaInf->isColumnHidden(1));
    EXPECT_TRUE(f.gridComparaInf->isColumnHidden(6));
    // Contracts are kind 1, outside the kinds 2 to 6 that show the term.
    EXPECT_TRUE(f.gridComparaInf->isColumnHidden(3)) << "Termo hidden for contracts";
    // "Carrega Contabil" without an entity.
    f.edtEntidade->clear();
    // "Verifica Generators" runs the ledger repair: a row without receipt nor mark goes.
    const qint64 semRecibo = Protocolo(Q("CADLIC"), 99, Q("PPUB"), QString(), Q("N"));
    // The control row: it has a receipt and the sent mark, so the repair has to leave it alone.
    const qint64 comRecibo = Protocolo(Q("CADLIC"), 98, Q("PPUB"), Q("R-98"), Q("S"));
    // Runs within the click, with no worker to wait for; the ledger can be read on the next line.
    f.btnGen->click();
    // An empty text means the row itself was deleted; had only its receipt been blank, this would
    // read "|N".
    EXPECT_EQ(Ledger(semRecibo), QString());
    EXPECT_EQ(Ledger(comRecibo), Q("R-98|S"));
    QString mensagem;
    RespondeMensagem(QMessageBox::Ok, &mensagem);
    // The handler is called directly, since its button is hidden from this user. With the entity
    // cleared it stops at the message, before any file dialog or question.
    f.btnCarregaContabilClick();
    EXPECT_EQ(mensagem, Q("Informe a Entidade!"));
}

TEST_P(SituacaoRegistrosTest, NoRepairTouchesTheRowsOfAnAccountingPackage)
{
    // March's package open (its parts sent hold no receipt by design, the key, the month ticked),
    // January's closed; beside them rows the repairs do change.
    for (const char* sql : {
             "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, DATA, HORA, "
             "RETORNO_CHAVEPACOTE, RETORNO_IDREMESSA) VALUES (-1, 'CHAVE_CONTABIL', '1', '2025', '03', 1, "
             "'2025-04-02', '10:00:00', 'pac-marco', 123456)",
             "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA) "
             "VALUES (-1, 'CONTABIL_PARTE_1', '1', '2025', '03', 1, 'S', 'N')",
             "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA) "
             "VALUES (-1, 'CONTABIL_PARTE_2', '1', '2025', '03', 1, 'S', 'S')",
             "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA) "
             "VALUES (-1, 'CONTABIL', '1', '2025', '03', 1, 'X', 'N')",
             "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, RETORNO_CHAVEPACOTE) "
             "VALUES (-1, 'CHAVE_CONTABIL', '1', '2025', '01', NULL, 'pac-janeiro')",
             "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA) "
             "VALUES (-1, 'CONTABIL_PARTE_1', '1', '2025', '01', NULL, 'S', 'N')",
             "INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA, "
             "RETORNO_REGINF) VALUES (-1, 'CONTABIL', '1', '2025', '01', 1, 'S', 'N', 'R-JAN')",
         })
        t.cnx().execute(QString::fromUtf8(sql));
    // The proof that the repairs ran: it is marked sent but has no receipt, so it has to be gone
    // at the end. Without it, repairs that did nothing would pass the test.
    const qint64 semRecibo = Protocolo(Q("CADLIC"), 99, Q("PPUB"), QString(), Q("S"));
    // Takes a snapshot of all columns of the package rows, in key order so that two snapshots
    // compare line by line. The pattern 'CONTA%' does not reach CHAVE_CONTABIL, hence the second
    // condition. NULL is written as "<nulo>", so a repair that turns NULL into an empty text, or
    // the reverse, still shows up as a change.
    const auto pacote = [this] {
        QStringList linhas;
        for (const Row& r : t.cnx().selectAll(Q("SELECT * FROM TCE_PROTOCOLO WHERE TABELA LIKE 'CONTA%' OR "
                                                "TABELA = 'CHAVE_CONTABIL' ORDER BY PK_TCE_PROTOCOLO"))) {
            QStringList valores;
            for (const QVariant& v : r.values)
                valores << (v.isNull() ? Q("<nulo>") : dbvalue::toString(v));
            linhas << valores.join(u'|');
        }
        return linhas;
    };
    const QStringList antes = pacote();
    // Guards the final comparison: if the query matched nothing, two empty snapshots would be
    // equal and prove nothing.
    ASSERT_EQ(antes.size(), 7);

    TfrmSituacaoRegistros f;
    f.show();
    ProcessaEventos();
    f.edtEntidade->setText(Q("1"));
    // Must stay alive through both loops below, since every confirmation raises its own question
    // and completion message.
    Respostas r([](const QString& texto) {
        return texto.startsWith(Q("Deseja")) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    // "&Confirmar" of every kind of both services (the payment kinds run the fixed repairs and the
    // payment sequences too), then "Verifica Generators".
    for (const QString& servico : {Q("Atos Jurídicos"), Q("Execução")}) {
        f.cbServico->setCurrentText(servico);
        // The captions are copied first, so the loop below does not read the combo while it
        // changes the combo's selection.
        QStringList subs;
        for (int i = 0; i < f.cbSubServico->count(); ++i)
            subs << f.cbSubServico->itemText(i);
        for (const QString& sub : subs) {
            // Names the sub-service in any failure reported inside this round.
            SCOPED_TRACE(sub.toStdString());
            f.cbSubServico->setCurrentText(sub);
            // The same completion text comes back each round, so the wait looks for one more than
            // before; testing only that it is present would succeed at once from the second round
            // on.
            const qsizetype salvas = r.textos.count(Q("Alterações salvas com sucesso!"));
            // Called directly because the button is enabled only by a spreadsheet run or an
            // import, and click() on a disabled button does nothing.
            f.BtnOkClick();
            ASSERT_TRUE(EsperaAte(
                [&] { return r.textos.count(Q("Alterações salvas com sucesso!")) > salvas && !f.Executando(); }, 60000))
                << r.textos.join(u'|').toStdString();
        }
    }
    f.btnGen->click();
    // The settings screen's own loads of the comparison, confirmed as it confirms them.
    TdmConfiguracoes& m = f.Configuracoes();
    // Covers all the kind numbers from 1 to 13, including 12, which no caption in the table of the
    // first test yields. The order inside matters: the corrections are worked out from the
    // comparison just loaded and then written.
    for (int tipo = 1; tipo <= 13; ++tipo) {
        m.CarregaInf(tipo, Q("1"), TdmConfiguracoes::VarianteComparacao::TelaConfiguracoes);
        m.GravaAcertos(m.AcertosDaComparacao());
    }
    m.ValidaRegistros(QString());

    // Compared only after the confirmations, the button and the direct calls have all run, so a
    // change made by any of them is caught here.
    EXPECT_EQ(pacote(), antes);
    EXPECT_EQ(Ledger(semRecibo), QString()) << "the repairs did run: a row sent without receipt went";
}

// Runs the screen tests once per database mode; the plain caption test above is not part of this
// and runs once.
INSTANTIATE_TEST_SUITE_P(Modos, SituacaoRegistrosTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });
