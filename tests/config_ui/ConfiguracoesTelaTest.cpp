// The settings screen driven offscreen over a fixture installation.
#include "config/DmConfiguracoes.h"
#include "config/ui/AbaAgendamento.h"
#include "config/ui/ClassTemaTransversal.h"
#include "config/ui/FrmConfiguracoes.h"
#include "data/DmFD.h"
#include "data/DmIni.h"
#include "data/Tdm.h"
#include "data/ui/Aguarde.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "tests/data/InstalacaoComBase.h"
#include "tests/support/ui/Respostas.h"
#include "tests/support/ui/TelaTeste.h"
#include "ui/PesqGenerica.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The literals hold accented Portuguese text, so they are read as UTF-8.
QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// Run for the current base and for the previous year's alike, so both have the same tables.
const QStringList kScripts = {Q("schema/core.sql"), Q("schema/log.sql"), Q("schema/fd.sql"), Q("schema/protocolo.sql"),
                              Q("schema/configuracoes.sql"), Q("data/core.sql")};

// Builds a fixture installation and registers the global modules the screen works with. Those
// globals are shared by the whole process, so only one Ambiente may live at a time, and it has to
// be created before the screen and outlive it. Declaring it before the form in a test gives that
// order, as locals are destroyed in reverse.
struct Ambiente {
    // Declared first and so destroyed last, after the modules that work on its database.
    InstalacaoComBase base;
    std::unique_ptr<Tdm> d;
    std::unique_ptr<TDmFD> fd;
    std::unique_ptr<TdmINI> ini;
    // Stays null unless the constructor is called with comAnterior.
    std::unique_ptr<TestDatabase> anterior;

    explicit Ambiente(const QString& ano = Q("2025"), const QString& extraIni = QString(), bool comAnterior = false)
        : base(DbMode::Embedded, ano, extraIni, kScripts)
    {
        // The exercise is written before any module exists, so they all find the right year when
        // they read it.
        base.db.connect()->execute(Q("UPDATE CADCLI SET MEXER = :A"), {{Q("A"), ano}});
        // The exercise before the given one: "2026" creates a 2025 base.
        if (comAnterior)
            anterior = base.OutroAno(QString::number(ano.toInt() - 1), kScripts);
        d = std::make_unique<Tdm>();
        // Registered and given its loading callback before DataModuleCreate runs, so code called
        // from there already finds both. The other two modules come after it.
        SetDm(d.get());
        d->TelaCarregando = MostraCarregando;
        d->DataModuleCreate();
        fd = std::make_unique<TDmFD>();
        SetDmFD(fd.get());
        ini = std::make_unique<TdmINI>();
        SetDmINI(ini.get());
        AnoExercicio = ano.toInt();
    }
    // The reverse of the constructor: each global pointer is cleared before its module is deleted,
    // so none is left pointing at a destroyed object.
    ~Ambiente()
    {
        MostraCarregando(false, QString(), 0, 0, 0);
        SetDmINI(nullptr);
        ini.reset();
        SetDmFD(nullptr);
        fd.reset();
        SetDm(nullptr);
        d.reset();
        // This flag is global too; without the reset, a test with "Tipo=SERVIDOR" would leave its
        // setting to the next one.
        InstalacaoServidor = false;
    }
    Connection& cnx() { return *d->Conexao; }
    void Executa(const QString& sql) { cnx().execute(sql); }
    // Returns the first column of the first row. "<nenhuma>" keeps a query without rows apart from
    // one that returns an empty value.
    QString Valor(const QString& sql)
    {
        const Row r = cnx().selectOne(sql);
        return r.isEmpty() ? Q("<nenhuma>") : dbvalue::toString(r.values.at(0));
    }
};

// Finds the cell by field name, so the tests that use it don't depend on the column order.
QString Celula(TZOMPDBGridUso* g, int linha, const QString& campo)
{
    return TDataSetModel::Texto(g->Modelo()->ValorCampo(linha, campo));
}

std::unique_ptr<TfrmConfiguracoes> AbreTela()
{
    auto f = std::make_unique<TfrmConfiguracoes>();
    // The unique_ptr owns the form; if closing also deleted it, it would be destroyed twice.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    // Lets the events queued by show() run, so the tests see the form as it is once displayed.
    ProcessaEventos();
    return f;
}

TEST(TelaConfiguracoes, AbasOferecidasEBotoesDeAcao)
{
    {
        // The inner block destroys this form and its Ambiente before the second pair below is
        // created.
        Ambiente a;
        auto f = AbreTela();
        QTabWidget* p = f->pgcConfiguracoes;
        EXPECT_EQ(p->currentWidget(), f->tsTipoAcao);
        EXPECT_EQ(p->tabText(p->currentIndex()), Q("Codigo Ação(TCE)"));
        EXPECT_FALSE(p->isTabVisible(p->indexOf(f->tsImportacao))) << "exercise 2025";
        EXPECT_FALSE(p->isTabVisible(p->indexOf(f->tsAgendamento))) << "not the installation server";
        EXPECT_FALSE(p->isTabVisible(p->indexOf(f->tsRetencoes)));
        EXPECT_FALSE(p->isTabVisible(p->indexOf(f->tsCompara)));
        EXPECT_TRUE(f->btnPreencheCodigo->isVisible());
        EXPECT_TRUE(f->btnTemaTransversal->isVisible());
        // The two action buttons belong to the action tab: they disappear on another tab and have
        // to come back on return.
        p->setCurrentWidget(f->tsEntidades);
        EXPECT_FALSE(f->btnPreencheCodigo->isVisible());
        EXPECT_FALSE(f->btnTemaTransversal->isVisible());
        p->setCurrentWidget(f->tsTipoAcao);
        EXPECT_TRUE(f->btnPreencheCodigo->isVisible());
        EXPECT_EQ(f->windowTitle(), Q("Configurações"));
    }
    // Both conditions change at once: exercise 2026 brings the import tab, the server setting the
    // scheduling tab.
    Ambiente a(Q("2026"), Q("Tipo=SERVIDOR\n"));
    auto f = AbreTela();
    QTabWidget* p = f->pgcConfiguracoes;
    EXPECT_TRUE(p->isTabVisible(p->indexOf(f->tsImportacao)));
    EXPECT_TRUE(p->isTabVisible(p->indexOf(f->tsAgendamento)));
    EXPECT_EQ(p->tabText(p->indexOf(f->tsImportacao)), Q("Importação"));
}

TEST(TelaConfiguracoes, UnidadesGestorasTokensMascaradosESalvar)
{
    Ambiente a;
    auto f = AbreTela();
    f->pgcConfiguracoes->setCurrentWidget(f->tsEntidades);
    TZOMPDBGridUso* g = f->grdEntidades;
    ASSERT_EQ(g->Modelo()->rowCount(), 2);
    EXPECT_EQ(g->Modelo()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), Q("Token TCE(Produção)"));
    // The row order isn't assumed; with two rows, entity 1 is either the first or the second.
    const int linha = Celula(g, 0, Q("EMPRESA")) == Q("1") ? 0 : 1;
    EXPECT_FALSE(g->Modelo()->flags(g->Modelo()->index(linha, 1)) & Qt::ItemIsEditable) << "NOME is read-only";
    ASSERT_TRUE(g->Modelo()->setData(g->Modelo()->index(linha, 4), Q("tok-secreto-1"), Qt::EditRole));
    ASSERT_TRUE(g->Modelo()->setData(g->Modelo()->index(linha, 3), Q("0101"), Qt::EditRole));
    // The mask is applied by the column's delegate, while the model keeps the token as typed.
    // displayText gives the text the grid paints.
    auto* delegado = qobject_cast<QStyledItemDelegate*>(g->itemDelegateForColumn(4));
    ASSERT_NE(delegado, nullptr);
    const QString mostrado = delegado->displayText(g->Modelo()->index(linha, 4).data(), QLocale());
    EXPECT_FALSE(mostrado.contains(Q("tok"))) << mostrado.toStdString();
    // A blank cell would also pass the check above, so the mask must show something.
    EXPECT_FALSE(mostrado.isEmpty());

    // Has to exist before the click, because the message box blocks until it is answered. It also
    // records the texts shown.
    Respostas r([](const QString&) { return QMessageBox::Ok; });
    f->btnOK->click();
    EXPECT_EQ(r.textos, QStringList{Q("Alterações salvas com sucesso!")});
    // The table receives the token itself and not the masked text, together with the edited unit
    // code.
    EXPECT_EQ(a.Valor(Q("SELECT TOKEN_TCE || '|' || CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1")), Q("tok-secreto-1|0101"));
}

TEST(TelaConfiguracoes, CodigoAcaoNaturezaETemas)
{
    Ambiente a;
    // Three actions in PROJATIV order, of which only the middle one has a code already, 7, and the
    // nature "03".
    a.Executa(Q("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, TIPOACAO) "
                "VALUES (1, 1, 1, '0001', '2001', '04', '122', NULL)"));
    a.Executa(Q("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, TIPOACAO, "
                "NATPOLITICA) VALUES (2, 1, 1, '0001', '2002', '04', '122', '7', '03')"));
    a.Executa(Q("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, PROJATIV, FUNCAO, SUBFUNCAO, TIPOACAO) "
                "VALUES (3, 1, 1, '0001', '2003', '04', '122', NULL)"));
    auto f = AbreTela();
    TZOMPDBGridUso* g = f->grdTipoAcao;
    ASSERT_EQ(g->Modelo()->rowCount(), 3);
    f->btnPreencheCodigo->click();
    // Only the empty codes are filled, counting from 1 in row order. The existing 7 is kept and
    // doesn't move the count, so the third row gets 2 and not 8.
    EXPECT_EQ(Celula(g, 0, Q("TIPOACAO")) + u',' + Celula(g, 1, Q("TIPOACAO")) + u',' + Celula(g, 2, Q("TIPOACAO")),
              Q("1,7,2"));

    // F3 on "Natureza Política(F3)" of the first action: the picker's first code.
    const int colNat = g->Modelo()->ColunaDoCampo(Q("NATPOLITICA"));
    g->setCurrentIndex(g->Modelo()->index(0, colNat));
    // Registered before the key is sent, since sendEvent doesn't return until the modal picker is
    // closed.
    AoAbrirModal([](QWidget* w) {
        auto* p = qobject_cast<TFrmPesqGenerica*>(w);
        ASSERT_NE(p, nullptr);
        p->qryTipo->First();
        p->BtnOk->click();
    });
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(g, &f3);
    // The dataset's current record follows the grid's selection, so these fields belong to the
    // first action.
    DataSet& acoes = *f->DmConfiguracoes()->qryTipoAcao;
    EXPECT_EQ(acoes.FieldByName(Q("NATPOLITICA")).AsString(), TFrmPesqGenerica::ListaNaturezaPolitica().front().codigo);
    EXPECT_EQ(acoes.FieldByName(Q("TIPO")).AsInteger(), 2);
    EXPECT_EQ(acoes.FieldByName(Q("ENVIOU_ALT")).AsInteger(), 1);

    // The themes of an action of nature "03" are refused.
    g->setCurrentIndex(g->Modelo()->index(1, 0));
    {
        Respostas r([](const QString&) { return QMessageBox::Ok; });
        // The list holds this one text, so the refusal is the only message shown.
        f->btnTemaTransversalClick();
        EXPECT_EQ(r.textos, QStringList{Q("O Tema Transversal só pode ser selecionado se a Natureza Política igual a '01' ou '02'.")});
    }
    // The first action (now "01"): a theme picked and confirmed.
    g->setCurrentIndex(g->Modelo()->index(0, 0));
    // Copied out while the dialog is open, because it can't be relied on after the click that
    // opened it returns.
    QString titulo, programa;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<TfrmClassTemaTransversal*>(w);
        ASSERT_NE(d, nullptr);
        titulo = d->windowTitle();
        programa = d->lblPrograma->text();
        // The picker opens on top of the themes dialog, so its handler is registered from inside
        // the outer one, just before btnIncluir opens it.
        AoAbrirModal([](QWidget* p) {
            auto* picker = qobject_cast<TFrmPesqGenerica*>(p);
            ASSERT_NE(picker, nullptr);
            picker->qryTipo->First();
            picker->BtnOk->click();
        });
        d->btnIncluir->click();
        EXPECT_EQ(d->grdTemas->Modelo()->rowCount(), 1);
        // Confirming shows a message, so the answer is prepared before the click.
        RespondeMensagem(QMessageBox::Ok);
        d->btnConfirmar->click();
    });
    f->btnTemaTransversal->click();
    EXPECT_EQ(titulo, Q("Selecione os Temas Transversais da Ação"));
    EXPECT_EQ(programa, Q("0001"));
    // Read before btnOK is clicked, so the dialog's own confirmation has already stored the theme.
    EXPECT_EQ(a.Valor(Q("SELECT CODTRANSVERSAL FROM TCEKV_TEMA_TRANSVERSAIS WHERE FK_TCEKV_TIPOACAO = 1")),
              TFrmPesqGenerica::ListaTemaTransversal().front().codigo);

    Respostas r([](const QString&) { return QMessageBox::Ok; });
    f->btnOK->click();
    // The codes filled in the grid reach the table with the screen's OK button; the inner query
    // fixes the order by PROJATIV.
    EXPECT_EQ(a.Valor(Q("SELECT LIST(TIPOACAO, ',') FROM (SELECT TIPOACAO FROM TCEKV_TIPOACAO ORDER BY PROJATIV)")), Q("1,7,2"));
}

TEST(TelaConfiguracoes, ResponsaveisIncluirAlterarExcluir)
{
    Ambiente a;
    auto f = AbreTela();
    f->pgcConfiguracoes->setCurrentWidget(f->tsResponsaveis);
    EXPECT_EQ(f->lblEmpresaResp->text(), Q("???"));
    EXPECT_FALSE(f->edtNome->isEnabled());
    {
        Respostas r([](const QString&) { return QMessageBox::Ok; });
        f->btnAlterar->click();
        EXPECT_EQ(r.textos, QStringList{Q("Não foi selecionado nenhum registro para alteração")});
    }
    f->edtEmpresaResp->setText(Q("1"));
    // setText doesn't emit editingFinished, so the signal is sent by hand to trigger the lookup of
    // the name.
    emit f->edtEmpresaResp->editingFinished();
    EXPECT_EQ(f->lblEmpresaResp->text(), Q("PREFEITURA MUNICIPAL"));

    f->btnInserir->click();
    EXPECT_TRUE(f->edtNome->isEnabled());
    // During an insertion the code and the entity are locked, so the new record stays with the
    // entity chosen before.
    EXPECT_FALSE(f->edtCodigo->isEnabled());
    EXPECT_FALSE(f->edtEmpresaResp->isEnabled());
    f->edtNome->setText(Q("JOANA SILVA"));
    f->cbTipoResp->setCurrentText(Q("6 - Jurídico"));
    f->cbEscolaridade->setCurrentText(Q("09 - PÓS-GRADUAÇÃO (STRICTO SENSU, NÍVEL MESTRADO) - INCOMPLETO"));
    f->cbEstado->setCurrentText(Q("MS"));
    f->ckRespEmp->setChecked(true);
    f->edtDataInicio->SetData(QDate(2025, 1, 2));
    {
        Respostas r([](const QString&) { return QMessageBox::Ok; });
        f->btnOK->click();
        EXPECT_EQ(r.textos, QStringList{Q("Alterações salvas com sucesso!")});
    }
    // Some values change on the way to the table: the schooling "09 - ..." is stored as 9, and the
    // check boxes as S or N, so "SN" means RESP_EMP checked and RESP_LIQ not. TIPO_RESP keeps its
    // whole text.
    EXPECT_EQ(a.Valor(Q("SELECT CODIGO || '|' || EMPRESA || '|' || TIPO_RESP || '|' || ESCOLARIDADE || '|' || ESTADO || '|' || "
                        "RESP_EMP || RESP_LIQ || '|' || DATA_INICIO FROM RESPONSAVEIS")),
              Q("1|1|6 - Jurídico|9|MS|SN|2025-01-02"));
    // Saving ends the edit: the fields lock again and the entity can be changed.
    EXPECT_FALSE(f->edtNome->isEnabled());
    EXPECT_TRUE(f->edtEmpresaResp->isEnabled());
    ASSERT_EQ(f->grdResponsaveis->Modelo()->rowCount(), 1);

    f->btnAlterar->click();
    f->edtCargo->setText(Q("PROCURADORA"));
    {
        Respostas r([](const QString&) { return QMessageBox::Ok; });
        f->btnOK->click();
    }
    EXPECT_EQ(a.Valor(Q("SELECT CARGO FROM RESPONSAVEIS WHERE CODIGO = 1")), Q("PROCURADORA"));

    {
        // Deleting asks first, so the answer here is Yes rather than Ok.
        Respostas r([](const QString&) { return QMessageBox::Yes; });
        f->btnExcluir->click();
        EXPECT_EQ(r.textos, QStringList{Q("Deseja excluir Gestor ?")});
    }
    EXPECT_EQ(a.Valor(Q("SELECT COUNT(*) FROM RESPONSAVEIS")), Q("0"));
    Respostas r([](const QString&) { return QMessageBox::Ok; });
    f->btnExcluir->click();
    // With the table empty, only this notice appears and the question isn't asked.
    EXPECT_EQ(r.textos, QStringList{Q("Não há registros para excluir!!!")});
}

TEST(TelaConfiguracoes, EmpenhosCategoriaComMascaraEFiltro)
{
    Ambiente a;
    // Both rows share FICHA 5 and differ in entity, so a commitment's entity must come from the
    // row its FK_DESDIS points to.
    a.Executa(Q("INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, CODLO) VALUES (20, 1, 1, 5, '0201')"));
    a.Executa(Q("INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, FICHA, CODLO) VALUES (21, 1, 2, 5, '0301')"));
    a.Executa(Q("INSERT INTO DESPES (PK_DESPES, DB, FICHA, FK_DESDIS, PKEMP, NEMPG, VADEM) VALUES (30, 1, 5, 20, 300, 77, 10)"));
    a.Executa(Q("INSERT INTO DESPES (PK_DESPES, DB, FICHA, FK_DESDIS, PKEMP, NEMPG, VADEM) VALUES (31, 1, 5, 21, 301, 78, 10)"));
    auto f = AbreTela();
    f->pgcConfiguracoes->setCurrentWidget(f->tsEmpenhoOR);
    TZOMPDBGridUso* g = f->grdEmpenhoOR;
    ASSERT_EQ(g->Modelo()->rowCount(), 2);
    f->edtEmpresaEmp->setText(Q("2"));
    emit f->edtEmpresaEmp->editingFinished();
    // Entity 2 leaves only commitment 31, linked to DESDIS 21.
    ASSERT_EQ(g->Modelo()->rowCount(), 1);
    EXPECT_EQ(f->lblEmpresaEmp->text(), Q("CÂMARA MUNICIPAL"));
    const int col = g->Modelo()->ColunaDoCampo(Q("CATEC_ANT2"));
    EXPECT_EQ(g->Modelo()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), Q("Categoria TCE"));
    EXPECT_FALSE(g->Modelo()->flags(g->Modelo()->index(0, 0)) & Qt::ItemIsEditable);
    // Typed as bare digits; the mask adds the points, so 33903900 is saved as 3.3.90.39.00.
    ASSERT_TRUE(g->Modelo()->setData(g->Modelo()->index(0, col), Q("33903900"), Qt::EditRole));
    Respostas r([](const QString&) { return QMessageBox::Ok; });
    f->btnOK->click();
    EXPECT_EQ(a.Valor(Q("SELECT COALESCE(CATEC_ANT2, '-') FROM DESPES WHERE PK_DESPES = 31")), Q("3.3.90.39.00"));
    // The commitment hidden by the filter must stay untouched; "-" stands for NULL.
    EXPECT_EQ(a.Valor(Q("SELECT COALESCE(CATEC_ANT2, '-') FROM DESPES WHERE PK_DESPES = 30")), Q("-"));
}

TEST(TelaConfiguracoes, ComparacaoCoresELista)
{
    // Outer spaces are ignored on both sides. Equal texts give green, different ones red, and a
    // spreadsheet value without a returned one is red too. With nothing in the spreadsheet there
    // is no colour, which is the invalid QColor().
    const struct {
        const char* retorno;
        const char* xls;
        QColor cor;
    } casos[] = {
        {"R-1", "R-2", QColor(Qt::red)},
        {" R-1 ", "R-1", QColor(Qt::darkGreen)},
        {"", "R-1", QColor(Qt::red)},
        {"R-1", "", QColor()},
        {"", "  ", QColor()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CorComparacao(QString::fromLatin1(c.retorno), QString::fromLatin1(c.xls)), c.cor) << c.retorno << "/" << c.xls;

    Ambiente a;
    a.Executa(Q("INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, ANO, CONTRATONUM, CODIGO) VALUES (1, 1, 1, 2024, '7', 'CT-2024-07')"));
    a.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, EMPRESA, ENVIOU, RETORNO_REGINF) "
                "VALUES (-1, 1, 'CONTRATOS', '1', 1, 'S', 'P-1')"));
    auto f = AbreTela();
    f->cbServico->setCurrentText(Q("Contratos"));
    f->edtEmpresaCompara->setText(Q("1"));
    // Called directly, since setText alone doesn't signal that the field was left.
    f->SaiEmpresaCompara();
    EXPECT_EQ(f->lblEmpresaCompara->text(), Q("PREFEITURA MUNICIPAL"));
    ASSERT_EQ(f->grdCompara->Modelo()->rowCount(), 1);
    EXPECT_EQ(Celula(f->grdCompara, 0, Q("CODIGO")), Q("CT-2024-07"));
    EXPECT_TRUE(f->grdCompara->isColumnHidden(3)) << "Termo only for amendments, liquidations and payments";
}

TEST(TelaConfiguracoes, ImportacaoNumaThreadComProgresso)
{
    // Exercise 2026 makes the import tab available, and the last argument creates the 2025 base to
    // import from.
    Ambiente a(Q("2026"), QString(), true);
    {
        auto ant = a.anterior->connect();
        ant->execute(Q("INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (1, 1, 1, 'C-1')"));
        ant->execute(Q("INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (2, 1, 1, 'C-2')"));
        ant->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, EMPRESA, ENVIOU, RETORNO_REGINF, USUARIO) "
                       "VALUES (-1, 1, 'CONTRATOS', '1', 1, 'S', 'R-C1', 'ANA')"));
        ant->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, EMPRESA, ENVIOU, RETORNO_REGINF, USUARIO) "
                       "VALUES (-1, 1, 'CONTRATOS', '2', 1, 'S', 'R-C2', 'ANA')"));
    }
    // Only C-1 exists this year, under key 10, so C-2 has to end up in the log.
    a.Executa(Q("INSERT INTO CONTRATOS (PK_CONTRATOS, DB, EMPRESA, CODIGO) VALUES (10, 1, 1, 'C-1')"));
    auto f = AbreTela();
    f->pgcConfiguracoes->setCurrentWidget(f->tsImportacao);
    f->ckContratos->setChecked(true);
    // The question is refused and every other message accepted, so the import runs on to its final
    // message.
    Respostas r([](const QString& t) {
        return t.startsWith(Q("Deseja")) ? QMessageBox::No : QMessageBox::Ok;
    });
    f->btnIniciar->click();
    // The click returns while the import is still running in its thread, so the test waits up to
    // 60 seconds for two things: the thread has ended and the final message has been shown. On a
    // timeout, the messages and the log are printed.
    ASSERT_TRUE(EsperaAte([&] { return !f->Importando() && r.textos.contains(Q("Importação Realizada com sucesso")); }, 60000))
        << r.textos.join(u'\n').toStdString() << "\n" << f->memoLog->toPlainText().toStdString();
    EXPECT_EQ(r.textos.size(), 2) << "the question on the amendments, then the result: " << r.textos.join(u'|').toStdString();
    EXPECT_EQ(a.Valor(Q("SELECT RETORNO_REGINF || '|' || USUARIO FROM TCE_PROTOCOLO WHERE TABELA = 'CONTRATOS' AND CHAVE = '10'")),
              Q("R-C1|ANA"));
    EXPECT_TRUE(f->memoLog->toPlainText().contains(
        Q("Contrato: C-2 da entidade: 1 não encontrado no exercício atual. O Protocolo não será importado.")));
    // The bar counts the receipts gone through, not the ones imported: C-2 was refused but still
    // brings it to 2.
    EXPECT_EQ(f->pbImportacao->value(), 2);
    EXPECT_EQ(f->lblAtualizacao->text(), Q("Importando Protocolo De Exercício Anterior do Contrato: C-2"));
}

} // namespace
