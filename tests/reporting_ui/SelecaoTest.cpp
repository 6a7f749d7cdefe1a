// The record-selection dialog over a catalogue area of the test's own: its kinds use every filter
// family of the dialog, over client data sets that list rows by entity and period and keep the
// marks their posts make, as an area's data module does with the protocol ledger.
#include "data/AppException.h"
#include "data/Tdm.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "tests/support/ui/TelaTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <map>

namespace {
// The tests fill this by position, so member order matters and a new member belongs at the end. In
// the debt rows, six empty braces after the two states skip proclic to termo, and the value after
// them lands in anoDiv. Members left out take their default, and empty braces in the date place
// give a null QDate.
struct Linha {
    int pk;
    int empresa;
    QDate data;
    QString enviou = QStringLiteral("N");  // the ledger's done state
    QString cancelou = QStringLiteral("N");
    QString proclic{};
    QString processoAno{};
    QString codigo{};
    QString ano{};
    QString contratoNum{};
    QString termo{};
    QString anoDiv{};
};

// A kind's records: Open lists the rows of EMPRESA and, when bound, of DATA..DATA2; a post keeps
// the row's ticks as the area's marker keeps them in the ledger.
class TDadosTeste : public MemDataSet {
public:
    // Opening and posting leave these rows as the test set them. Ticks live apart in marcas, so
    // enviou and cancelou do not change when a record is marked.
    std::vector<Linha> linhas;
    // A record has no entry until its first post, which tells a row never touched from one ticked
    // and unticked again ("N").
    std::map<int, std::pair<QString, QString>> marcas; // pk -> ENVIAR, CANCELAR
    int aberturas = 0;

    TDadosTeste()
    {
        // The order of definition, from here through the two steps below, has to match the order
        // of values pushed in InternalOpen: sixteen fields, from EMPRESA and PK to TOTAL_ENVIADO.
        for (const char* c : {"EMPRESA", "PK"}) {
            FieldDef d;
            d.name = QString::fromLatin1(c);
            d.type = FieldType::Integer;
            AddFieldDef(d);
        }
        FieldDef data;
        data.name = QStringLiteral("DATAE");
        data.type = FieldType::Date;
        AddFieldDef(data);
        // These keep FieldDef's default type with a size of 30. The two totals are among them,
        // which is why InternalOpen hands them over as text.
        for (const char* c : {"PROCLIC", "PROCESSO_ANO", "CODIGO", "ANO", "CONTRATONUM", "TERMO", "ANODIV", "ENVIAR",
                              "ENVIOU_TCE", "CANCELAR", "CANCELOU_TCE", "TOTAL_SELECIONADO", "TOTAL_ENVIADO"}) {
            FieldDef d;
            d.name = QString::fromLatin1(c);
            d.size = 30;
            AddFieldDef(d);
        }
        // Both marks are copied whichever one changed, so a tick in send mode also records
        // CANCELAR as the row has it. They must be kept outside the rows because the next open
        // rebuilds those from linhas and marcas.
        AfterPost = [this](DataSet& d) {
            marcas[d.FieldByName(QStringLiteral("PK")).AsInteger()] = {d.FieldByName(QStringLiteral("ENVIAR")).AsString(),
                                                                       d.FieldByName(QStringLiteral("CANCELAR")).AsString()};
            d.CommitUpdates();
        };
    }

    // Gives the ENVIAR mark, or CANCELAR when asked, and an empty string for a record without a
    // post. Tests compare with QString() to prove a row was left alone.
    QString marca(int pk, bool cancelar = false) const
    {
        const auto it = marcas.find(pk);
        return it == marcas.end() ? QString() : (cancelar ? it->second.second : it->second.first);
    }

protected:
    void InternalOpen() override
    {
        ++aberturas;
        const Param* e = FindParam(QStringLiteral("EMPRESA"));
        const Param* d1 = FindParam(QStringLiteral("DATA"));
        const Param* d2 = FindParam(QStringLiteral("DATA2"));
        // The totals are counted over linhas before the entity and period conditions. With the
        // SetUp rows the sent total is 2 (records 2 and 3) whatever the period. They are fixed at
        // open time, so a later tick shows only after a reopen.
        int selecionados = 0;
        int enviados = 0;
        for (const Linha& l : linhas) {
            selecionados += marca(l.pk) == u"S";
            enviados += l.enviou == u"S";
        }
        std::vector<std::vector<QVariant>> r;
        for (const Linha& l : linhas) {
            // A parameter that is missing or null sets no condition, so a kind that binds no
            // period lists its rows whatever their date.
            if (e && !e->IsNull() && e->Value().toInt() != l.empresa)
                continue;
            // Both ends are included: for 01/03 to 31/03, record 3 of 31/03 stays and record 4 of
            // 01/04 goes. DATA alone decides whether the condition applies, and DATA2 is then read
            // as well, so the two have to be bound together.
            if (d1 && !d1->IsNull() && (l.data < d1->Value().toDate() || l.data > d2->Value().toDate()))
                continue;
            // The ticks come back from marcas, a record without a mark showing "N", so they
            // outlive a reload. Each row carries the same two totals.
            r.push_back({l.empresa, l.pk, l.data, l.proclic, l.processoAno, l.codigo, l.ano, l.contratoNum, l.termo,
                         l.anoDiv, marca(l.pk) == u"S" ? QStringLiteral("S") : QStringLiteral("N"), l.enviou,
                         marca(l.pk, true) == u"S" ? QStringLiteral("S") : QStringLiteral("N"), l.cancelou,
                         QString::number(selecionados), QString::number(enviados)});
        }
        SetRows(std::move(r));
    }
};

// Holds one data set per kind, keyed by the kind's caption.
struct TModuloTeste : TModuloSelecao {
    std::map<QString, std::unique_ptr<TDadosTeste>> dados;
    // The set is made on first use, so an unknown key gives an empty set instead of a failure.
    // References stay valid as more kinds are added, because each set is held by its own pointer.
    TDadosTeste& operator[](const QString& k)
    {
        auto& d = dados[k];
        if (!d)
            d = std::make_unique<TDadosTeste>();
        return *d;
    }
};

// The module of the dialog being tested (the catalogue makes one per dialog).
TModuloTeste* g_modulo = nullptr;
// The factory in registraAreaTeste copies these rows into each kind's set when it runs. A test
// with rows of its own must therefore assign them before opening its dialog; later changes do not
// reach a module already made.
std::vector<Linha> g_linhas;

// The opener keeps its own copy of tipo because it runs long after this call returns. Its cast
// relies on the area's factory making a TModuloTeste. The grid puts its tick column before these
// two, so PK is column 1 of the model.
TGradeSelecao grade(const QString& nome, const QString& tipo)
{
    return {nome,
            {{QStringLiteral("PK"), QStringLiteral("Número")}, {QStringLiteral("DATAE"), QStringLiteral("Data")}},
            [tipo](TModuloSelecao& m) -> DataSet* { return &static_cast<TModuloTeste&>(m)[tipo]; }};
}

void registraAreaTeste()
{
    // The grid's name comes from the tab's without its "ts": "tsPeriodo" gives "gridPeriodo". The
    // caption serves as data set key too, so it has to match the factory's list below.
    auto t = [](const char* caption, const char* aba) {
        TTipoSelecao k;
        k.caption = QString::fromUtf8(caption);
        k.aba = QString::fromLatin1(aba);
        k.grade = grade(QStringLiteral("grid") + k.aba.mid(2), k.caption);
        return k;
    };
    std::vector<TTipoSelecao> tipos;
    // Filtering reopens the set with the dates in the boxes, and the "Registros:" state is applied
    // again afterwards. Without that, moving the end date to 01/04 would list the sent records 2
    // and 3 beside 1 and 4.
    TTipoSelecao periodo = t("Periodo", "tsPeriodo");
    periodo.periodo = true;
    periodo.filtrar = TFiltrar::RecargaPeriodo;
    periodo.aposRecarga = TAposRecarga::Estado;
    periodo.totais = true;
    periodo.imprime = true;
    tipos.push_back(periodo);

    // Covers a kind that has no cancelling: even when the dialog is opened in cancel mode it ticks
    // ENVIAR and starts on the unsent records.
    TTipoSelecao ajuste = t("Ajustes", "tsAjuste");
    ajuste.periodo = true;
    ajuste.filtrar = TFiltrar::RecargaPeriodo;
    ajuste.sempreEnviar = true;
    ajuste.cancelamento = false;
    tipos.push_back(ajuste);

    // Filters the open rows by number or year together with the state, without a period. The year
    // box starts with the exercise, so the first list is already narrowed.
    TTipoSelecao lic = t("Licitações", "tsLicitacao");
    lic.numero = TCaixaNumero::Licitacao;
    lic.numeroSaida = lic.numeroTeclas = true;
    lic.ano = lic.anoTeclas = true;
    lic.filtrar = TFiltrar::NumeroAnoEstado;
    lic.registrosMudou = TRegistrosMudou::ComoFiltrar;
    lic.anoDoExercicio = true;
    lic.empresaAntesDeAbrir = true;
    lic.nota = QStringLiteral("*Só será listado licitações Encerradas");
    tipos.push_back(lic);

    // Adds the free-text contract number to the number and year. In cancel mode the year box may
    // be locked, which ContratoNoCancelamentoTravaOAnoDoExercicio checks.
    TTipoSelecao contrato = t("Contratos", "tsContrato");
    contrato.numero = TCaixaNumero::Contrato;
    contrato.numeroSaida = contrato.numeroTeclas = true;
    contrato.ano = true;
    contrato.contratoDetalhado = true;
    contrato.filtrar = TFiltrar::ContratoAnoDetalhadoEstado;
    contrato.registrosMudou = TRegistrosMudou::ComoFiltrar;
    contrato.anoBloqueadoCancela = true;
    contrato.empresaAntesDeAbrir = true;
    tipos.push_back(contrato);

    // Here the contract and term filter and the state filter replace each other instead of adding
    // up, and Enter in the contract box goes on to the term box.
    TTipoSelecao aditamento = t("Aditamentos", "tsAditamento");
    aditamento.numero = TCaixaNumero::Contrato;
    aditamento.numeroSaida = aditamento.numeroVaiParaTermo = true;
    aditamento.termo = true;
    aditamento.filtrar = TFiltrar::ContratoTermo;
    aditamento.empresaAntesDeAbrir = true;
    tipos.push_back(aditamento);

    // The year condition comes from a check box instead of a typed year, and is compared with
    // ANODIV.
    TTipoSelecao dividas = t("Dívidas", "tsDivida");
    dividas.exercicioAtual = true;
    dividas.campoAno = QStringLiteral("ANODIV");
    dividas.filtrar = TFiltrar::RecargaCadastro;
    dividas.registrosMudou = TRegistrosMudou::AnoEEstado;
    tipos.push_back(dividas);

    // Has no grid and so no data set, which makes the dialog's handlers run on a tab with nothing
    // to act on.
    TTipoSelecao vazio;
    vazio.caption = QStringLiteral("Vazio");
    vazio.aba = QStringLiteral("tsVazio");
    vazio.registros = false;
    vazio.marcarTodos = false;
    tipos.push_back(vazio);

    RegistraAreaSelecao({QStringLiteral("Teste"),
                         [] {
                             auto m = std::make_unique<TModuloTeste>();
                             // These keys have to equal the captions above. One that differs would
                             // leave its kind with an empty set, since operator[] creates what it
                             // does not find.
                             for (const char* k : {"Periodo", "Ajustes", "Licitações", "Contratos", "Aditamentos", "Dívidas"})
                                 (*m)[QString::fromUtf8(k)].linhas = g_linhas;
                             // The raw pointer is taken before ownership leaves with the return.
                             // It follows the module made last and is good only while that module
                             // lives.
                             g_modulo = m.get();
                             return m;
                         },
                         std::move(tipos)});
}

class Selecao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set again before each test because two of them change it to 2025.
        AnoExercicio = 2026;
        TfrmVisualizarInformacoes::ExercicioCliente = [] { return 2026; };
        // The sink holds this fixture's address, so TearDown has to replace it before the fixture
        // is destroyed.
        SetMessageSink([this](const QString&, const QString& t, MsgKind) { erros << t; });
        // Record 1 is unsent, 2 is sent, and 3 is sent and cancelled. Record 3 falls on the last
        // day of the period to show that the end date is included.
        g_linhas = {
            {1, 1, QDate(2026, 3, 5)},
            {2, 1, QDate(2026, 3, 20), QStringLiteral("S")},
            {3, 1, QDate(2026, 3, 31), QStringLiteral("S"), QStringLiteral("S")},
            {4, 1, QDate(2026, 4, 1)},  // after the period
            {5, 2, QDate(2026, 3, 10)}, // another entity
        };
        // Only the test's own area: the others' modules need the program's data modules.
        while (!AreasSelecao().empty())
            RemoveAreaSelecao(AreasSelecao().front().nome);
        registraAreaTeste();
    }
    void TearDown() override
    {
        RemoveAreaSelecao(QStringLiteral("Teste"));
        SetMessageSink({});
        // The hook is static and the print test's lambda refers to a local list, so it must not
        // stay set after that test.
        TfrmVisualizarInformacoes::ImprimeListagem = {};
        g_modulo = nullptr;
    }

    // A dialog for the kind, shown (its opening done), not modal.
    std::unique_ptr<TfrmVisualizarInformacoes> abre(const QString& tipo, bool cancela = false,
                                                     const QString& origem = QStringLiteral("Execucao"))
    {
        auto f = std::make_unique<TfrmVisualizarInformacoes>();
        f->vTipo = tipo;
        f->vEmpresa = QStringLiteral("1");
        f->vNomeEmpresa = QStringLiteral("PREFEITURA");
        f->vOrigem = origem;
        f->DataFiltro = QStringLiteral("01/03/2026");
        f->DataFiltro2 = QStringLiteral("31/03/2026");
        f->FCancela = cancela;
        // The fields above have to be filled first, because the opening reads them.
        // ProcessaEventos then runs what show() left queued, so callers find the list loaded.
        f->show();
        ProcessaEventos();
        return f;
    }

    // Reads the record numbers through the grid's model, not from linhas, so filters and row order
    // are tested too. The tab must have a grid.
    static QList<int> listados(TfrmVisualizarInformacoes& f)
    {
        QList<int> r;
        TZOMPDBGridConsulta* g = f.AbaAtual()->grid;
        for (int i = 0; i < g->Modelo()->rowCount(); ++i)
            r << g->Modelo()->data(g->Modelo()->index(i, 1), Qt::DisplayRole).toInt();
        return r;
    }

    // The grid row of a record.
    static int linhaDe(TfrmVisualizarInformacoes& f, int pk)
    {
        TZOMPDBGridConsulta* g = f.AbaAtual()->grid;
        for (int i = 0; i < g->Modelo()->rowCount(); ++i)
            if (g->Modelo()->data(g->Modelo()->index(i, 1), Qt::DisplayRole).toInt() == pk)
                return i;
        // The record is not listed. clica does not check for this, so a test may click only
        // records that are in the current list.
        return -1;
    }

    static void clica(TfrmVisualizarInformacoes& f, int pk)
    {
        TZOMPDBGridConsulta* g = f.AbaAtual()->grid;
        g->ClicaCelula(g->Modelo()->index(linhaDe(f, pk), 0));
    }

    static void escolhe(QComboBox* c, const QString& texto)
    {
        // setCurrentText does not emit activated, which Qt keeps for a choice by the user, so it
        // is emitted by hand. This also lets a test choose the entry that is already current.
        c->setCurrentText(texto);
        emit c->activated(c->currentIndex());
    }

    // The event goes straight to the widget, so its leave handling runs even if it never had the
    // focus.
    static void sai(QWidget* w)
    {
        QFocusEvent fora(QEvent::FocusOut);
        QApplication::sendEvent(w, &fora);
    }

    static void tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Looks in the module made last. With two dialogs open it answers for the newer one, so a
    // reference to the older one's set has to be taken before the second is opened.
    TDadosTeste& dados(const QString& tipo) { return (*g_modulo)[tipo]; }

    QStringList erros;
};
} // namespace

TEST_F(Selecao, AbreComAAbaDoTipoOModoEORegistrosDoModo)
{
    struct Caso {
        QString tipo;
        bool cancela;
        QString registros;
        bool registrosHabilitado;
        QString check;
        QList<int> linhas;
    };
    // Records 4 and 5 never appear: one is after the period, the other belongs to entity 2. Of the
    // remaining three, 1 is unsent and 2 and 3 are sent, which gives the two lists.
    const std::vector<Caso> casos = {
        // Send mode: the period of the caller, the entity, "Não enviados".
        {QStringLiteral("Periodo"), false, TfrmVisualizarInformacoes::kNaoEnviados, true, QStringLiteral("ENVIAR"), {1}},
        // Cancel mode: "Enviados", the box closed.
        {QStringLiteral("Periodo"), true, TfrmVisualizarInformacoes::kEnviados, false, QStringLiteral("CANCELAR"), {2, 3}},
        // The later sends always tick ENVIAR and start on "Não enviados".
        {QStringLiteral("Ajustes"), true, TfrmVisualizarInformacoes::kNaoEnviados, true, QStringLiteral("ENVIAR"), {1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.tipo + (c.cancela ? QStringLiteral(" cancela") : QStringLiteral(" envia"))).toStdString());
        auto f = abre(c.tipo, c.cancela);
        int visiveis = 0;
        for (int i = 0; i < f->RzPageControl1->count(); ++i)
            visiveis += f->RzPageControl1->isTabVisible(i);
        EXPECT_EQ(visiveis, 1);
        EXPECT_EQ(f->RzPageControl1->tabText(f->RzPageControl1->currentIndex()), c.tipo);
        TfrmVisualizarInformacoes::TAba* a = f->AbaAtual();
        EXPECT_EQ(a->cbTipo->currentText(), c.registros);
        EXPECT_EQ(a->cbTipo->isEnabled(), c.registrosHabilitado);
        EXPECT_EQ(a->grid->CampoCK(), c.check);
        EXPECT_EQ(a->grid->Modelo()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
        EXPECT_EQ(a->grid->Modelo()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Número"));
        EXPECT_EQ(a->dataIni->text(), QStringLiteral("01/03/2026"));
        EXPECT_EQ(listados(*f), c.linhas);
        EXPECT_TRUE(f->btnImprimir->isVisible());
    }
    // "Todos" lists sent and unsent rows; the sent ones are drawn green.
    auto f = abre(QStringLiteral("Periodo"));
    escolhe(f->AbaAtual()->cbTipo, TfrmVisualizarInformacoes::kTodos);
    EXPECT_EQ(listados(*f), (QList<int>{1, 2, 3}));
    EXPECT_EQ(f->CorTexto(linhaDe(*f, 2)), QColor(0, 128, 0));
    EXPECT_EQ(f->CorTexto(linhaDe(*f, 1)), QColor(Qt::black));
    // Outside "Execucao" the print button stays hidden and the period boxes are not filled.
    auto g = abre(QStringLiteral("Licitações"), false, QStringLiteral("Atos"));
    EXPECT_FALSE(g->btnImprimir->isVisible());
    EXPECT_TRUE(g->Aba(QStringLiteral("Periodo"))->dataIni->EmptyDate());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
}

TEST_F(Selecao, TipoDesconhecidoEscondeTodasAsAbasEFechaNormalmente)
{
    auto f = abre(QStringLiteral("Não existe"));
    for (int i = 0; i < f->RzPageControl1->count(); ++i)
        EXPECT_FALSE(f->RzPageControl1->isTabVisible(i));
    // No data set is chosen for an unknown kind, yet OK must still close the dialog as accepted.
    EXPECT_EQ(f->ds, nullptr);
    f->btnOK->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    // The empty kind: no grid, its buttons do nothing.
    auto v = abre(QStringLiteral("Vazio"));
    EXPECT_EQ(v->AbaAtual()->grid, nullptr);
    // The handlers are called directly, so they must cope with a null grid themselves.
    v->btnSelTudoClick();
    v->btnFiltrarClick();
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Selecao, MarcarRespeitaOEnviadoEOCanceladoEMarcaNoPost)
{
    {
        auto f = abre(QStringLiteral("Periodo"));
        escolhe(f->AbaAtual()->cbTipo, TfrmVisualizarInformacoes::kTodos);
        QString aviso;
        // The answer has to be arranged before the click, since the message appears during it. The
        // text shown ends up in aviso.
        RespondeMensagem(QMessageBox::Ok, &aviso);
        clica(*f, 2);
        ProcessaEventos();
        EXPECT_EQ(aviso, TfrmVisualizarInformacoes::kJaEnviado);
        EXPECT_EQ(dados(QStringLiteral("Periodo")).marca(2), QString());
        clica(*f, 1);
        EXPECT_EQ(dados(QStringLiteral("Periodo")).marca(1), QStringLiteral("S"));
        clica(*f, 1);
        // The second click posts "N" instead of removing the mark, so the entry stays.
        EXPECT_EQ(dados(QStringLiteral("Periodo")).marca(1), QStringLiteral("N"));
        // Closing with the close box keeps the ticks made.
        clica(*f, 1);
        f->close();
        EXPECT_EQ(dados(QStringLiteral("Periodo")).marca(1), QStringLiteral("S"));
    }
    auto c = abre(QStringLiteral("Periodo"), true);
    QString aviso;
    RespondeMensagem(QMessageBox::Ok, &aviso);
    clica(*c, 3);
    ProcessaEventos();
    EXPECT_EQ(aviso, TfrmVisualizarInformacoes::kJaCancelado);
    EXPECT_EQ(dados(QStringLiteral("Periodo")).marca(3, true), QString());
    // Record 2 is sent but not cancelled, so cancel mode accepts the tick that send mode refused.
    clica(*c, 2);
    EXPECT_EQ(dados(QStringLiteral("Periodo")).marca(2, true), QStringLiteral("S"));
}

TEST_F(Selecao, MarcarTodosEDesmarcarTodos)
{
    auto f = abre(QStringLiteral("Periodo"));
    escolhe(f->AbaAtual()->cbTipo, TfrmVisualizarInformacoes::kTodos);
    f->AbaAtual()->btnSelTudo->click();
    TDadosTeste& d = dados(QStringLiteral("Periodo"));
    EXPECT_EQ(d.marca(1), QStringLiteral("S"));
    EXPECT_EQ(d.marca(2), QString()); // sent: left alone
    EXPECT_EQ(d.marca(3), QString());
    f->AbaAtual()->btnDesSelTudo->click();
    // Unticking writes "N" to the open record, while the sent one gets no post at all and still
    // has no mark.
    EXPECT_EQ(d.marca(1), QStringLiteral("N"));
    EXPECT_EQ(d.marca(2), QString());

    auto c = abre(QStringLiteral("Periodo"), true);
    c->AbaAtual()->btnSelTudo->click();
    // Fetched again because the second dialog has its own module; d still refers to the first
    // one's.
    TDadosTeste& dc = dados(QStringLiteral("Periodo"));
    EXPECT_EQ(dc.marca(2, true), QStringLiteral("S"));
    EXPECT_EQ(dc.marca(3, true), QStringLiteral("S")); // cancel mode ticks every listed row
}

TEST_F(Selecao, RecargaDoPeriodoComDatasDasCaixasETotaisEImpressao)
{
    auto f = abre(QStringLiteral("Periodo"));
    TDadosTeste& d = dados(QStringLiteral("Periodo"));
    EXPECT_EQ(d.FindParam(QStringLiteral("DATA"))->Value().toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(d.FindParam(QStringLiteral("DATA2"))->Value().toDate(), QDate(2026, 3, 31));
    // The label shows 2 although only record 1 is listed, because the total ignores the state
    // filter.
    EXPECT_EQ(f->lblTotalEnviado->text(), QStringLiteral("2"));
    EXPECT_EQ(f->lblTotalSelecionado->text(), QStringLiteral("0"));
    clica(*f, 1);
    EXPECT_EQ(f->lblTotalSelecionado->text(), QStringLiteral("0")); // until the next reload
    TfrmVisualizarInformacoes::TAba* a = f->AbaAtual();
    // Enter reloads with the new end date. Record 4 comes in on the last day, 2 and 3 stay out as
    // sent, and the tick on record 1 is now counted.
    a->dataFim->SetDateText(QStringLiteral("01/04/2026"));
    tecla(a->dataFim, Qt::Key_Return);
    EXPECT_EQ(listados(*f), (QList<int>{1, 4}));
    EXPECT_EQ(f->lblTotalSelecionado->text(), QStringLiteral("1"));

    QStringList impresso;
    TfrmVisualizarInformacoes::ImprimeListagem = [&](DataSet& ds, const QString& nome, const QString& data,
                                                     const QString& tipo) {
        impresso << QString::number(ds.RecordCount()) << nome << data << tipo;
    };
    f->btnImprimir->click();
    // The count is 2, not the four records of the entity in the period, so the listing receives
    // the data set as filtered on screen.
    EXPECT_EQ(impresso, (QStringList{QStringLiteral("2"), QStringLiteral("PREFEITURA"), QStringLiteral("01/03/2026"),
                                     QStringLiteral("Periodo")}));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Selecao, EntradasRuinsSaoMensagensENaoQuebramNada)
{
    // An entity that is not a number and a date box without a date: the handler's message, and the
    // dialog goes on.
    auto f = std::make_unique<TfrmVisualizarInformacoes>();
    f->vTipo = QStringLiteral("Periodo");
    f->vEmpresa = QStringLiteral("1 OR 1=1");
    f->vOrigem = QStringLiteral("Execucao");
    f->DataFiltro = QStringLiteral("01/03/2026");
    f->DataFiltro2 = QStringLiteral("31/03/2026");
    f->show();
    ProcessaEventos();
    // ASSERT stops the test here if there is no message, since first() needs a list that is not
    // empty.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().contains(QStringLiteral("1 OR 1=1"))) << erros.first().toStdString();
    EXPECT_EQ(f->AbaAtual()->grid->Modelo()->rowCount(), 0);

    auto g = abre(QStringLiteral("Periodo"));
    // Clears the message of the first dialog so that the count below covers the empty date alone.
    erros.clear();
    g->AbaAtual()->dataIni->SetDateValue(evdate::DataVazia);
    g->AbaAtual()->btnFiltrar->click();
    EXPECT_EQ(erros.size(), 1);
    g->btnOK->click();
    EXPECT_EQ(g->result(), QDialog::Accepted);
}

TEST(SelecaoNumero, CompletaComZerosEOAnoDoExercicio)
{
    struct Caso {
        QString texto;
        int digitos;
        int exercicio;
        QString esperado;
    };
    // The number is padded to the given width and the exercise's last two digits follow the slash:
    // "123/" with 6 and 2026 gives "000123/26", and "7" without a slash gives "00007/27". A text
    // whose year is filled comes back as typed even when its number is short, and one without
    // digits is not touched.
    const std::vector<Caso> casos = {
        {QStringLiteral("123/"), 6, 2026, QStringLiteral("000123/26")},
        {QStringLiteral("123/"), 6, 2025, QStringLiteral("000123/25")},
        {QStringLiteral("45/"), 4, 2026, QStringLiteral("0045/26")},
        {QStringLiteral("123456/24"), 6, 2026, QStringLiteral("123456/24")}, // year part filled: as typed
        {QStringLiteral("12/24"), 6, 2026, QStringLiteral("12/24")},
        {QStringLiteral("/"), 6, 2026, QStringLiteral("/")},
        {QString(), 6, 2026, QString()},
        {QStringLiteral("7"), 5, 2027, QStringLiteral("00007/27")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TfrmVisualizarInformacoes::CompletaNumero(c.texto, c.digitos, c.exercicio), c.esperado)
            << c.texto.toStdString();
}

TEST_F(Selecao, NumeroEAnoDaLicitacaoFiltramComOEstado)
{
    // Records 1 and 2 differ only in state, 3 has another year, and 4 has a number whose year part
    // is already filled.
    g_linhas = {
        {1, 1, {}, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("000123/26"), QStringLiteral("2026")},
        {2, 1, {}, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("000123/26"), QStringLiteral("2026")},
        {3, 1, {}, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("000777/25"), QStringLiteral("2025")},
        {4, 1, {}, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("123456/24"), QStringLiteral("2024")},
    };
    registraAreaTeste();
    auto f = abre(QStringLiteral("Licitações"));
    TfrmVisualizarInformacoes::TAba* a = f->AbaAtual();
    // Opened with the exercise in the year box: PROCESSO_ANO = '2026' and ENVIOU_TCE = 'N'.
    EXPECT_EQ(a->ano->text(), QStringLiteral("2026"));
    EXPECT_EQ(listados(*f), (QList<int>{1}));
    // 123 left becomes 000123/26 and filters by number and state.
    a->numero->setText(QStringLiteral("123"));
    sai(a->numero);
    EXPECT_EQ(a->numero->text(), QStringLiteral("000123/26"));
    escolhe(a->cbTipo, TfrmVisualizarInformacoes::kTodos);
    EXPECT_EQ(listados(*f), (QList<int>{1, 2}));
    // A filled year part is used as typed; Enter completes and filters.
    a->numero->setText(QStringLiteral("123456/24"));
    // Record 4 is of 2024 while the test has left the year box as it opened, at 2026. Finding it
    // shows that a typed number is not combined with the year.
    tecla(a->numero, Qt::Key_Return);
    EXPECT_EQ(a->numero->text(), QStringLiteral("123456/24"));
    EXPECT_EQ(listados(*f), (QList<int>{4}));
    // An empty box (only the slash) adds no number condition: the year decides.
    a->numero->clear();
    a->ano->setText(QStringLiteral("2025"));
    tecla(a->ano, Qt::Key_Down);
    EXPECT_EQ(listados(*f), (QList<int>{3}));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Selecao, TextoComAspasOuPalavrasDeSqlNaoEncontraNadaENaoQuebraNada)
{
    g_linhas = {
        {1, 1, {}, QStringLiteral("N"), QStringLiteral("N"), {}, {}, QStringLiteral("0001/26"), QStringLiteral("2026"),
         QStringLiteral("12'A")},
        {2, 1, {}, QStringLiteral("N"), QStringLiteral("N"), {}, {}, QStringLiteral("0002/26"), QStringLiteral("2026"),
         QStringLiteral("77")},
    };
    registraAreaTeste();
    auto f = abre(QStringLiteral("Contratos"));
    TfrmVisualizarInformacoes::TAba* a = f->AbaAtual();
    a->ano->clear();
    // Each text must be compared as a plain value. If the quote in "77' --" ended the value,
    // record 2 would be found; if "%" or "*" stood for anything, both would.
    for (const QString& digitado : {QStringLiteral("x' OR 'a'='a"), QStringLiteral("77' --"),
                                    QStringLiteral("1; DROP TABLE TCE_PROTOCOLO; --"), QStringLiteral("' OR 1=1 OR '"),
                                    QStringLiteral("%"), QStringLiteral("*")}) {
        SCOPED_TRACE(digitado.toStdString());
        a->detalhado->setText(digitado);
        a->btnFiltrar->click();
        EXPECT_TRUE(listados(*f).isEmpty());
    }
    // The same box finds a number that holds a quote, literally.
    a->detalhado->setText(QStringLiteral("12'A"));
    a->btnFiltrar->click();
    EXPECT_EQ(listados(*f), (QList<int>{1}));
    // The year box gets the same check: a lone quote matches no year and raises no message.
    a->ano->setText(QStringLiteral("'"));
    a->btnFiltrar->click();
    EXPECT_TRUE(listados(*f).isEmpty());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    EXPECT_EQ(dados(QStringLiteral("Contratos")).linhas.size(), 2u);
}

TEST_F(Selecao, ContratoNoCancelamentoTravaOAnoDoExercicio)
{
    auto f = abre(QStringLiteral("Contratos"), true);
    // The session and client exercises are both 2026 here, and the box is filled and locked.
    // Below, with a session of 2025, it stays open and empty.
    EXPECT_EQ(f->AbaAtual()->ano->text(), QStringLiteral("2026"));
    EXPECT_FALSE(f->AbaAtual()->ano->isEnabled());
    AnoExercicio = 2025;
    auto g = abre(QStringLiteral("Contratos"), true);
    EXPECT_TRUE(g->AbaAtual()->ano->isEnabled());
    EXPECT_TRUE(g->AbaAtual()->ano->text().isEmpty());
}

TEST_F(Selecao, AditamentoContratoETermoEORegistrosSeSubstituem)
{
    // Records 1 and 2 share a contract and differ in term and state; record 3 has another contract
    // and no term.
    g_linhas = {
        {1, 1, {}, QStringLiteral("N"), QStringLiteral("N"), {}, {}, QStringLiteral("0012/26"), {}, {}, QStringLiteral("00001/26")},
        {2, 1, {}, QStringLiteral("S"), QStringLiteral("N"), {}, {}, QStringLiteral("0012/26"), {}, {}, QStringLiteral("00002/26")},
        {3, 1, {}, QStringLiteral("N"), QStringLiteral("N"), {}, {}, QStringLiteral("0099/26")},
    };
    registraAreaTeste();
    auto f = abre(QStringLiteral("Aditamentos"));
    TfrmVisualizarInformacoes::TAba* a = f->AbaAtual();
    EXPECT_EQ(listados(*f), (QList<int>{1, 3}));
    // Enter in the contract box completes it, filters and moves to the term box.
    f->activateWindow();
    // A widget gets the focus only in an active window, so the order of activating, focusing and
    // pressing the key matters.
    a->numero->setFocus();
    a->numero->setText(QStringLiteral("12"));
    tecla(a->numero, Qt::Key_Return);
    EXPECT_EQ(a->numero->text(), QStringLiteral("0012/26"));
    EXPECT_TRUE(a->termo->hasFocus() || QApplication::focusWidget() == a->termo);
    EXPECT_EQ(listados(*f), (QList<int>{1, 2})); // contract only: no state part
    // The term is padded to five digits where the contract has four, so "2" becomes "00002/26".
    a->termo->setText(QStringLiteral("2"));
    sai(a->termo);
    EXPECT_EQ(a->termo->text(), QStringLiteral("00002/26"));
    EXPECT_EQ(listados(*f), (QList<int>{2}));
    // "Registros:" drops the contract and term; "Filtrar" afterwards drops the state.
    escolhe(a->cbTipo, TfrmVisualizarInformacoes::kNaoEnviados);
    EXPECT_EQ(listados(*f), (QList<int>{1, 3}));
    // Record 2 is sent, so it could not be listed if the state chosen just before still applied.
    a->btnFiltrar->click();
    EXPECT_EQ(listados(*f), (QList<int>{2}));
}

TEST_F(Selecao, DividasApenasDoExercicioDaSessao)
{
    g_linhas = {
        {1, 1, {}, QStringLiteral("N"), QStringLiteral("N"), {}, {}, {}, {}, {}, {}, QStringLiteral("2026")},
        {2, 1, {}, QStringLiteral("S"), QStringLiteral("N"), {}, {}, {}, {}, {}, {}, QStringLiteral("2026")},
        {3, 1, {}, QStringLiteral("N"), QStringLiteral("N"), {}, {}, {}, {}, {}, {}, QStringLiteral("2025")},
        {4, 2, {}, QStringLiteral("N"), QStringLiteral("N"), {}, {}, {}, {}, {}, {}, QStringLiteral("2026")},
    };
    registraAreaTeste();
    auto f = abre(QStringLiteral("Dívidas"));
    TfrmVisualizarInformacoes::TAba* a = f->AbaAtual();
    EXPECT_TRUE(a->exercicioAtual->isChecked());
    EXPECT_EQ(listados(*f), (QList<int>{1}));
    // Unticking lifts the year condition and keeps the state, so the unsent record 3 of 2025 joins
    // the list.
    a->exercicioAtual->click();
    EXPECT_EQ(listados(*f), (QList<int>{1, 3}));
    escolhe(a->cbTipo, TfrmVisualizarInformacoes::kTodos);
    EXPECT_EQ(listados(*f), (QList<int>{1, 2, 3}));
    // The session's exercise, not a fixed year.
    AnoExercicio = 2025;
    // The exercise was changed after the dialog opened, so listing record 3 proves it is read at
    // the click and not kept from the opening.
    a->exercicioAtual->click();
    EXPECT_EQ(listados(*f), (QList<int>{3}));
}
