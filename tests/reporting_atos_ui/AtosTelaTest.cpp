// The legal-acts send screen driven as the user drives it, against the court double and the
// legal-acts fixtures, with the builders of test: the entity and its counts, the selection dialog,
// a send run, a cancel run with its reason, the only-JSON mode, sends with nothing to send, an
// answer folder that cannot be written, a slow run closed half-way and a run that fails.
#include "data/Caminhos.h"
#include "data/ui/Pesquisar.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/atos/DmAtosJuridicos.h"
#include "reporting/atos/ui/EnviaAtosJuridicos.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ui/MotivoDescricao.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/reporting_atos/BuilderTeste.h"
#include "tests/reporting_ui/AmbienteTela.h"
#include "tests/support/ui/TelaTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace atos_teste;

namespace {
const QStringList kScripts = {QStringLiteral("schema/core.sql"),       QStringLiteral("schema/fd.sql"),
                              QStringLiteral("schema/log.sql"),        QStringLiteral("schema/protocolo.sql"),
                              QStringLiteral("schema/pipeline.sql"),   QStringLiteral("schema/entidades.sql"),
                              QStringLiteral("schema/execucao_c.sql"), QStringLiteral("schema/audiencia.sql"),
                              QStringLiteral("schema/atos.sql"),       QStringLiteral("data/core.sql"),
                              QStringLiteral("data/atos.sql")};
const QString kOcorrencia = QStringLiteral("Ocorrência Licitação");

struct Tribunal {
    CourtDouble court;
    Tribunal()
    {
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kToken);
        court.start();
    }
};

struct Ambiente : Tribunal, AmbienteTela {
    explicit Ambiente(DbMode mode = DbMode::Embedded)
        : AmbienteTela(mode, kScripts,
                       QStringLiteral("[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                           + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("/homolog\n"))
    {
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);
        TZOMPEtalvorRequest::SetPausa([](int) {});
        InstalaConfiguracaoEtalvor();
        cnx().execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 1"),
                      {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kToken}});
        ZOMP_Usuario = QStringLiteral("MARIA");
        RegistraBuildersTeste();
        TBuilderTeste::recusados.clear();
        TBuilderTeste::excecoes.clear();
    }
    ~Ambiente()
    {
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }
    // A column of a record's protocol row of the sub-kind (TIPO1) given.
    QString protocolo(const QString& tabela, const QString& chave, const QString& coluna, const QString& tipo1 = QString())
    {
        return valor(QStringLiteral("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                    "AND COALESCE(TIPO1, '') = :T1 ORDER BY PK_TCE_PROTOCOLO")
                         .arg(coluna),
                     {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}, {QStringLiteral("T1"), tipo1}});
    }
};

int Linha(TZOMPDBGridConsulta* g, const QString& campo, const QString& texto)
{
    const int coluna = g->Modelo()->ColunaDoCampo(campo);
    for (int r = 0; r < g->Modelo()->rowCount(); ++r)
        if (g->Modelo()->data(g->Modelo()->index(r, coluna), Qt::DisplayRole).toString() == texto)
            return r;
    return -1;
}

QString Celula(TZOMPDBGridConsulta* g, int linha, const QString& campo)
{
    return g->Modelo()->data(g->Modelo()->index(linha, g->Modelo()->ColunaDoCampo(campo)), Qt::DisplayRole).toString();
}

void Tecla(QWidget* w, int tecla)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The screen, shown, with entity 1 typed and Down pressed (the look-up runs as on leaving it).
struct Tela {
    TfrmAtosJuridicos f;
    Tela()
    {
        f.show();
        ProcessaEventos();
        f.EdtEmpresa->setText(QStringLiteral("1"));
        Tecla(f.EdtEmpresa, Qt::Key_Down);
    }
    // The kind's counts: QTDENVIAR/QTDENVIADO.
    QString Contagem(TZOMPDBGridConsulta* g, const QString& tipo)
    {
        const int r = Linha(g, QStringLiteral("TIPO"), tipo);
        return Celula(g, r, QStringLiteral("QTDENVIAR")) + u'/' + Celula(g, r, QStringLiteral("QTDENVIADO"));
    }
    void MarcaTipo(TZOMPDBGridConsulta* g, const QString& tipo)
    {
        const int r = Linha(g, QStringLiteral("TIPO"), tipo);
        ASSERT_GE(r, 0) << tipo.toStdString();
        g->ClicaCelula(g->Modelo()->index(r, 0));
    }
    // Clicks the kind's "Selecionar Registros" cell and ticks the rows of the dialog whose field
    // holds the texts; `dialogo` sees the dialog as the screen set it up.
    void Seleciona(TZOMPDBGridConsulta* g, const QString& tipo, const QString& campo, const QStringList& textos,
                   std::function<void(TfrmVisualizarInformacoes&)> dialogo = {})
    {
        AoAbrirModal(
            [=](QWidget* w) {
                auto* d = qobject_cast<TfrmVisualizarInformacoes*>(w);
                ASSERT_TRUE(d) << w->metaObject()->className();
                if (dialogo)
                    dialogo(*d);
                TZOMPDBGridConsulta* grade = d->AbaAtual()->grid;
                for (const QString& t : textos) {
                    const int r = Linha(grade, campo, t);
                    EXPECT_GE(r, 0) << t.toStdString();
                    if (r >= 0)
                        grade->ClicaCelula(grade->Modelo()->index(r, 0));
                }
                d->btnOK->click();
            },
            10000);
        emit g->clicked(g->Modelo()->index(Linha(g, QStringLiteral("TIPO"), tipo), 2));
    }
    // Answers the reason dialog of the cancellation with a text (confirmed).
    static void Motivo(const QString& texto, QString* titulo = nullptr)
    {
        AoAbrirModal(
            [=](QWidget* w) {
                auto* m = qobject_cast<TfrmMotivoDescricao*>(w);
                ASSERT_TRUE(m) << w->metaObject()->className();
                if (titulo)
                    *titulo = m->windowTitle();
                m->memoMotivoDescricao->setPlainText(texto);
                m->btnConfirmar->click();
            },
            20000);
    }
    // Presses send and waits for the run to end.
    bool Envia()
    {
        f.btnenviar->click();
        const bool terminou = EsperaAte([this] { return !f.Executando(); }, 30000);
        ProcessaEventos();
        return terminou;
    }
    QString Log() const { return f.MEMOLog->toPlainText(); }
};

QJsonObject Corpo(const CourtRequest& r)
{
    return QJsonDocument::fromJson(r.body).object();
}
} // namespace

// The whole road on the embedded engine and on the server (the run's own attachment included).
class AtosTelaBase : public ::testing::TestWithParam<DbMode> {};

TEST_P(AtosTelaBase, SendAndCancelOfAnOccurrenceThroughTheScreen)
{
    Ambiente a(GetParam());
    GuardaModais guarda;
    Tela t;
    TfrmAtosJuridicos& f = t.f;
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("Enviar Informações - Atos Juridicos"));
    EXPECT_EQ(f.NomeEmpresa->text(), a.valor(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1")));
    EXPECT_EQ(f.RzPageControl1->currentWidget(), f.tsEnvia);
    EXPECT_FALSE(f.AbaVisivel(f.tsLog));
    EXPECT_FALSE(f.AbaVisivel(f.tsJson));
    EXPECT_FALSE(f.AbaVisivel(f.tsVerificacoes));
    // The kind grids: six columns with their titles, fifteen kinds to send, twelve to cancel, the
    // counts of the entity's marked and done records per kind.
    QStringList titulos;
    for (int c = 0; c < f.gridEnvio->Modelo()->columnCount(); ++c)
        titulos << f.gridEnvio->Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{QString(), "Registro", "Selecionar Registros", "Qtd. Selecionada", "Qtd. Enviado",
                                    "Descrição Envio"}));
    EXPECT_EQ(f.gridEnvio->Modelo()->rowCount(), 15);
    EXPECT_EQ(f.gridCancela->Modelo()->rowCount(), 12);
    EXPECT_EQ(f.gridEnvio->columnWidth(4), 81);
    EXPECT_EQ(f.gridCancela->columnWidth(4), 80);
    EXPECT_EQ(t.Contagem(f.gridEnvio, QStringLiteral("Pré Publicação Licitação")), QStringLiteral("1/2"));
    EXPECT_EQ(t.Contagem(f.gridCancela, QStringLiteral("Pré Publicação Licitação")), QStringLiteral("1/0"));
    EXPECT_EQ(t.Contagem(f.gridEnvio, QStringLiteral("Contratos")), QStringLiteral("0/1"));

    // The dialog of the occurrences on the send tab: today's date as its filter; a tick marks the
    // record and closing the dialog refreshes the counts.
    EXPECT_EQ(t.Contagem(f.gridEnvio, kOcorrencia), QStringLiteral("0/0"));
    t.Seleciona(f.gridEnvio, kOcorrencia, QStringLiteral("PROCLIC"), {QStringLiteral("000102/25")},
                [](TfrmVisualizarInformacoes& d) {
                    EXPECT_EQ(d.vTipo, kOcorrencia);
                    EXPECT_EQ(d.vEmpresa, QStringLiteral("1"));
                    EXPECT_EQ(d.vOrigem, QStringLiteral("Atos"));
                    EXPECT_FALSE(d.FCancela);
                    EXPECT_EQ(d.DataFiltro, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
                });
    EXPECT_EQ(a.protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
    EXPECT_EQ(t.Contagem(f.gridEnvio, kOcorrencia), QStringLiteral("1/0"));

    // Send: the record reaches the court, its receipt is in the ledger, the log page comes forward.
    t.MarcaTipo(f.gridEnvio, kOcorrencia);
    ASSERT_TRUE(t.Envia());
    const auto postados = a.court.requestsTo(kCaminhoTeste);
    ASSERT_EQ(postados.size(), 1);
    EXPECT_EQ(Corpo(postados[0]).value(QStringLiteral("filtro")).toString(), QStringLiteral("302"));
    EXPECT_EQ(a.protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
    const QString registro =
        a.protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"), QStringLiteral("RETORNO_REGINF"));
    EXPECT_FALSE(registro.isEmpty());
    EXPECT_TRUE(f.AbaVisivel(f.tsLog));
    EXPECT_FALSE(f.AbaVisivel(f.tsJson));
    EXPECT_EQ(f.RzPageControl1->currentWidget(), f.tsLog);
    EXPECT_TRUE(t.Log().contains(QStringLiteral("Ocorrencia da Licitação 000102/25 enviado com sucesso!"))) << t.Log().toStdString();
    EXPECT_EQ(f.lblProgresso->text(), QStringLiteral("Ocorrencias enviados com sucesso!"));
    EXPECT_EQ(f.Progresso->value(), f.Progresso->maximum());
    EXPECT_TRUE(f.btnenviar->isEnabled());
    // The lists keep their ticks and counts until the next look-up.
    EXPECT_EQ(t.Contagem(f.gridEnvio, kOcorrencia), QStringLiteral("1/0"));
    Tecla(f.EdtEmpresa, Qt::Key_Return);
    EXPECT_EQ(t.Contagem(f.gridEnvio, kOcorrencia), QStringLiteral("0/1"));

    // Cancel: the dialog in cancel mode, then the reason dialog; the reason goes trimmed.
    f.RzPageControl1->setCurrentWidget(f.tsCancela);
    t.Seleciona(f.gridCancela, kOcorrencia, QStringLiteral("PROCLIC"), {QStringLiteral("000102/25")},
                [](TfrmVisualizarInformacoes& d) { EXPECT_TRUE(d.FCancela); });
    EXPECT_EQ(a.protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"), QStringLiteral("CANCELA")), QStringLiteral("X"));
    EXPECT_EQ(t.Contagem(f.gridCancela, kOcorrencia), QStringLiteral("1/0"));
    t.MarcaTipo(f.gridCancela, kOcorrencia);
    QString titulo;
    Tela::Motivo(QStringLiteral("   Publicado com erro   "), &titulo);
    ASSERT_TRUE(t.Envia());
    EXPECT_EQ(titulo, QStringLiteral("Informe a Justificativa(Ocorrencia)"));
    const auto cancelamentos = a.court.requestsTo(CourtDouble::kCancelPath);
    ASSERT_EQ(cancelamentos.size(), 1);
    EXPECT_EQ(Corpo(cancelamentos[0]).value(QStringLiteral("justificativa")).toString(), QStringLiteral("Publicado com erro"));
    EXPECT_EQ(a.court.cancelados(), QStringList{registro});
    EXPECT_EQ(a.protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"), QStringLiteral("ENVIOU || CANCELA")),
              QStringLiteral("NS"));
    EXPECT_TRUE(t.Log().contains(QStringLiteral("Ocorrencia Cancelado com Sucesso: "))) << t.Log().toStdString();
    EXPECT_EQ(f.RzPageControl1->currentWidget(), f.tsLog);
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modos, AtosTelaBase, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

TEST(AtosTela, BlankReasonSendsNothingAndOnlyJsonShowsTheJsonPage)
{
    Ambiente a;
    GuardaModais guarda;
    a.cnx().execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET CANCELA = 'X' WHERE TABELA = 'CONTRATOS' AND CHAVE = '401'"));
    Tela t;
    TfrmAtosJuridicos& f = t.f;
    f.RzPageControl1->setCurrentWidget(f.tsCancela);
    EXPECT_EQ(t.Contagem(f.gridCancela, QStringLiteral("Contratos")), QStringLiteral("1/0"));
    t.MarcaTipo(f.gridCancela, QStringLiteral("Contratos"));
    Tela::Motivo(QStringLiteral("    "));
    ASSERT_TRUE(t.Envia());
    EXPECT_TRUE(a.court.requestsTo(CourtDouble::kCancelPath).isEmpty());
    EXPECT_EQ(a.protocolo(QStringLiteral("CONTRATOS"), QStringLiteral("401"), QStringLiteral("CANCELA")), QStringLiteral("X"));
    EXPECT_EQ(a.protocolo(QStringLiteral("CONTRATOS"), QStringLiteral("401"), QStringLiteral("ENVIOU")), QStringLiteral("S"));

    // Only-JSON on the send tab: the JSON page alone, nothing posted, the mark kept.
    f.RzPageControl1->setCurrentWidget(f.tsEnvia);
    t.MarcaTipo(f.gridEnvio, QStringLiteral("Homologação de Licitação"));
    f.ckApenasJson->setChecked(true);
    ASSERT_TRUE(t.Envia());
    EXPECT_TRUE(a.court.requestsTo(kCaminhoTeste).isEmpty());
    EXPECT_TRUE(f.AbaVisivel(f.tsJson));
    EXPECT_FALSE(f.AbaVisivel(f.tsLog));
    EXPECT_EQ(f.RzPageControl1->currentWidget(), f.tsJson);
    EXPECT_TRUE(f.MEMOJson->toPlainText().contains(QStringLiteral("\"filtro\": \"101\""))) << f.MEMOJson->toPlainText().toStdString();
    EXPECT_EQ(a.protocolo(QStringLiteral("CADLIC"), QStringLiteral("101"), QStringLiteral("ENVIOU"), QStringLiteral("HLIC")),
              QStringLiteral("X"));

    // Send again with the JSON page in front: nothing is taken, whatever the send tab holds.
    QString texto;
    RespondeMensagem(QMessageBox::Ok, &texto, nullptr, nullptr, 10000);
    f.btnenviar->click();
    ProcessaEventos();
    EXPECT_EQ(texto, QStringLiteral("Nenhuma informação selecionada para envio!"));
    EXPECT_FALSE(f.Executando());
    EXPECT_TRUE(f.MEMOJson->toPlainText().isEmpty());
    EXPECT_TRUE(f.btnenviar->isEnabled());
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

TEST(AtosTela, NothingToSendOtherCellsAndAnUnknownEntity)
{
    Ambiente a;
    GuardaModais guarda;
    Tela t;
    TfrmAtosJuridicos& f = t.f;
    // Nothing ticked on the send tab; a kind ticked on the send tab while the cancel tab is in front.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
    };
    const std::vector<Caso> casos = {
        {"nothing ticked", [] {}},
        {"ticked on the other tab",
         [&] {
             t.MarcaTipo(f.gridEnvio, QStringLiteral("Homologação de Licitação"));
             f.RzPageControl1->setCurrentWidget(f.tsCancela);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        QString texto;
        RespondeMensagem(QMessageBox::Ok, &texto, nullptr, nullptr, 10000);
        f.btnenviar->click();
        ProcessaEventos();
        EXPECT_EQ(texto, QStringLiteral("Nenhuma informação selecionada para envio!"));
        EXPECT_FALSE(f.Executando());
        EXPECT_TRUE(f.btnenviar->isEnabled());
    }
    EXPECT_TRUE(a.court.requests().isEmpty());

    // A click on a cell other than "Selecionar Registros" opens nothing.
    QStringList abertos;
    // The watch ends with its window, however slow the machine: a later dialog is not its business.
    auto vigia = std::make_shared<bool>(true);
    AoAbrirModal(
        [&abertos, vigia](QWidget* w) {
            if (!*vigia)
                return;
            abertos << w->metaObject()->className();
            w->close();
        },
        300);
    for (const int coluna : {1, 3, 4, 5})
        emit f.gridCancela->clicked(f.gridCancela->Modelo()->index(0, coluna));
    EsperaAte([] { return false; }, 400);
    *vigia = false;
    EXPECT_TRUE(abertos.isEmpty()) << abertos.join(u',').toStdString();

    // An entity that does not exist: the name is cleared, the search opens, the lists close.
    QString pesquisa;
    AoAbrirModal([&pesquisa](QWidget* w) {
        auto* p = qobject_cast<TFrmPesquisar*>(w);
        ASSERT_TRUE(p) << w->metaObject()->className();
        pesquisa = p->LabTitulo->text();
        p->BtnCancelar->click();
    }, 10000);
    f.EdtEmpresa->setText(QStringLiteral("99"));
    Tecla(f.EdtEmpresa, Qt::Key_Up);
    EXPECT_EQ(pesquisa, QStringLiteral("Pesquisar Entidade"));
    EXPECT_EQ(f.NomeEmpresa->text(), QString());
    EXPECT_EQ(f.gridEnvio->Modelo()->rowCount(), 0);
    EXPECT_EQ(f.gridCancela->Modelo()->rowCount(), 0);
    // Picked in the search: the edit and the name take the entity, and leaving the edit opens
    // its lists.
    AoAbrirModal([](QWidget* w) {
        auto* p = qobject_cast<TFrmPesquisar*>(w);
        ASSERT_TRUE(p) << w->metaObject()->className();
        p->qryPesquisa->Locate({QStringLiteral("EMPRESA")}, {2});
        p->BtnConfirmar->click();
    }, 10000);
    f.spEntidade->click();
    EXPECT_EQ(f.EdtEmpresa->text(), QStringLiteral("2"));
    EXPECT_EQ(f.NomeEmpresa->text(), a.valor(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 2")));
    Tecla(f.EdtEmpresa, Qt::Key_Return);
    EXPECT_EQ(f.gridEnvio->Modelo()->rowCount(), 15);
    EXPECT_EQ(t.Contagem(f.gridEnvio, QStringLiteral("Pré Publicação Licitação")), QStringLiteral("1/0"));
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// The answer folder cannot be made (a file stands where it goes): the user is told, and the send
// goes on all the same.
TEST(AtosTela, AnswerFolderNotWritableIsToldAndTheSendGoesOn)
{
    Ambiente a;
    GuardaModais guarda;
    const QString td = RetornaCaminho(QStringLiteral("TD"));
    ASSERT_TRUE(QDir().mkpath(td));
    QDir(td + QStringLiteral("ETALVOR")).removeRecursively();
    QFile estorvo(td + QStringLiteral("ETALVOR"));
    ASSERT_TRUE(estorvo.open(QIODevice::WriteOnly));
    estorvo.close();
    // The answer folder is the installation's, shared by the tests of this program: it is given back.
    const auto devolve = qScopeGuard([&] { estorvo.remove(); });
    Tela t;
    t.Seleciona(t.f.gridEnvio, kOcorrencia, QStringLiteral("PROCLIC"), {QStringLiteral("000101/25")});
    t.MarcaTipo(t.f.gridEnvio, kOcorrencia);
    QString aviso;
    RespondeMensagem(QMessageBox::Ok, &aviso, nullptr, nullptr, 30000);
    ASSERT_TRUE(t.Envia());
    EXPECT_EQ(aviso, QStringLiteral("Terminal não possui permissão na Pasta: ") + td);
    EXPECT_EQ(a.court.requestsTo(kCaminhoTeste).size(), 1);
    EXPECT_EQ(a.protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("301"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
    EXPECT_TRUE(t.Log().contains(QStringLiteral("Ocorrencia da Licitação 000101/25 enviado com sucesso!"))) << t.Log().toStdString();
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// A slow court: the run goes on a worker, the window keeps taking input and its bar moves; closing
// the screen asks, "No" keeps the run, "Yes" stops it between two records and the screen closes
// once it has stopped; the records sent are 'S', the others keep their 'X'.
TEST(AtosTela, SlowRunKeepsTheWindowAliveAndClosingStopsItBetweenRecords)
{
    Ambiente a;
    GuardaModais guarda;
    Tela t;
    TfrmAtosJuridicos& f = t.f;
    t.Seleciona(f.gridEnvio, kOcorrencia, QStringLiteral("PROCLIC"), {QStringLiteral("000101/25"), QStringLiteral("000102/25")});
    for (const char* aditamento : {"411", "412"})
        a.cnx().execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, EMPRESA, DATA, HORA, "
                                       "ENVIOU, CANCELA) VALUES (-1, 'CONTRATOSADITAMENTO', :C, 1, CURRENT_DATE, "
                                       "CURRENT_TIME, 'X', 'N')"),
                        {{QStringLiteral("C"), QString::fromLatin1(aditamento)}});
    t.MarcaTipo(f.gridEnvio, kOcorrencia);
    t.MarcaTipo(f.gridEnvio, QStringLiteral("Aditamentos do Contrato"));
    a.court.setServiceDelay(300);

    int batidas = 0;
    QTimer relogio;
    relogio.setInterval(20);
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start();
    f.btnenviar->click();
    EXPECT_TRUE(f.Executando());
    EXPECT_FALSE(f.btnenviar->isEnabled());
    EXPECT_FALSE(f.gridEnvio->isEnabled());
    ASSERT_TRUE(EsperaAte([&] { return t.Log().contains(QStringLiteral("enviado com sucesso!")); }, 30000));
    EXPECT_GE(batidas, 10); // the timer kept firing while the first record went
    EXPECT_GT(f.Progresso->value(), 0);

    QString pergunta;
    RespondeMensagem(QMessageBox::No, &pergunta, nullptr, nullptr, 10000);
    f.close();
    EXPECT_EQ(pergunta, QString(TfrmAtosJuridicos::kPerguntaFecharEnviando).replace(u'\r', u'\n'));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Executando());
    RespondeMensagem(QMessageBox::Yes, nullptr, nullptr, nullptr, 10000);
    f.close();
    EXPECT_TRUE(EsperaAte([&] { return !f.Executando(); }, 30000));
    ProcessaEventos();
    EXPECT_FALSE(f.isVisible());
    relogio.stop();

    const int enviados = a.court.requestsTo(kCaminhoTeste).size();
    EXPECT_GE(enviados, 1);
    EXPECT_LT(enviados, 4);
    int comS = 0;
    for (const auto& [tabela, chave] : {std::pair{"OCORRENCIALIC", "301"}, std::pair{"OCORRENCIALIC", "302"},
                                        std::pair{"CONTRATOSADITAMENTO", "411"}, std::pair{"CONTRATOSADITAMENTO", "412"}}) {
        const QString m = a.protocolo(QString::fromLatin1(tabela), QString::fromLatin1(chave), QStringLiteral("ENVIOU"));
        EXPECT_TRUE(m == u"S" || m == u"X") << chave << " " << m.toStdString();
        comS += m == u"S";
    }
    EXPECT_EQ(comS, enviados);
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// A run that fails as a whole (its own attachment cannot be made): the error box, the log page in
// front, the bar full, the screen usable again, nothing sent and the marks kept.
TEST(AtosTela, ARunThatFailsShowsTheErrorTheLogPageAndAFullBar)
{
    Ambiente a;
    GuardaModais guarda;
    Tela t;
    t.Seleciona(t.f.gridEnvio, kOcorrencia, QStringLiteral("PROCLIC"), {QStringLiteral("000101/25")});
    t.MarcaTipo(t.f.gridEnvio, kOcorrencia);
    ConnectionParams& params = a.d->Conexao->params();
    const QString banco = params.database;
    params.database = QStringLiteral("/nao/existe/velmorask.fdb");
    const auto restaura = qScopeGuard([&] { params.database = banco; });
    QString erro;
    RespondeMensagem(QMessageBox::Ok, &erro, nullptr, nullptr, 30000);
    ASSERT_TRUE(t.Envia());
    const QString inicio = QStringLiteral("Erro ao enviar informações!\n\n");
    EXPECT_TRUE(erro.startsWith(inicio)) << erro.toStdString();
    EXPECT_GT(erro.size(), inicio.size());
    EXPECT_TRUE(t.f.AbaVisivel(t.f.tsLog));
    EXPECT_EQ(t.f.RzPageControl1->currentWidget(), t.f.tsLog);
    EXPECT_EQ(t.f.Progresso->value(), t.f.Progresso->maximum());
    EXPECT_TRUE(t.f.btnenviar->isEnabled());
    EXPECT_TRUE(t.f.gridEnvio->isEnabled());
    EXPECT_TRUE(a.court.requestsTo(kCaminhoTeste).isEmpty());
    EXPECT_EQ(a.protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("301"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}
