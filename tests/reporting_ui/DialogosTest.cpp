/*
 * Drives three modal or data-entry screens through their real buttons, keys and grids, then checks
 * what they return and what they leave in the database. For the two modal dialogs, the action is
 * handed to AoAbrirModal before exec(), because exec() returns only after the dialog has closed.
 * The look-up test changes the current user from one round to the next, so the user's name, login
 * and code must be set before each dialog is built. The hearings test is one long sequence on a
 * single row: insert, change, cancelled change, refused deletion, deletion, with each step
 * starting from the row the previous one left.
 */
#include "AmbienteTela.h"
#include "data/Instalacao.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/Controles.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/ui/CadastroAudiencia.h"
#include "reporting/core/ui/LocalizaEmpGrupo.h"
#include "reporting/core/ui/MotivoDescricao.h"
#include "tests/support/ui/TelaTeste.h"
#include "platform/rtl/EvCriptografa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Runs the dialog and returns its result code. The action has to be registered first, since exec()
// blocks until the dialog closes and nothing after it could press a button.
int mostraMotivo(TfrmMotivoDescricao& f, std::function<void(TfrmMotivoDescricao&)> acao)
{
    AoAbrirModal([&f, acao](QWidget*) { acao(f); });
    return f.exec();
}
} // namespace

TEST(MotivoDescricao, LimiteDaCaixaConfirmarECancelar)
{
    // One round: the limit set on the dialog, the number of characters put in, and the number that
    // must remain.
    struct Caso {
        int limite;
        int digitados;
        int ficam;
    };
    // With limit 1024, 1500 characters are cut to 1024 and 10 stay 10. Limit 0 means no limit, so
    // all 3000 stay.
    for (const Caso& c : {Caso{1024, 1500, 1024}, Caso{1024, 10, 10}, Caso{0, 3000, 3000}}) {
        SCOPED_TRACE(c.limite);
        TfrmMotivoDescricao f;
        // A new dialog starts without a limit; the caller has to set one before running it.
        EXPECT_EQ(f.maxLengthMemoMotivoDescricao, 0);
        f.setWindowTitle(QStringLiteral("Informe a Justificativa(Empenho)"));
        f.maxLengthMemoMotivoDescricao = c.limite;
        const int r = mostraMotivo(f, [&c](TfrmMotivoDescricao& d) {
            // The text arrives as a single insertion, so for 1500 characters the limit has to cut
            // a block that crosses it, not just refuse the next key.
            d.memoMotivoDescricao->insertPlainText(QString(c.digitados, u'x'));
            d.btnConfirmar->click();
        });
        EXPECT_EQ(r, QDialog::Accepted);
        // The box is read after the dialog has closed, as a caller would do to fetch the reason.
        EXPECT_EQ(f.memoMotivoDescricao->toPlainText().size(), c.ficam);
        EXPECT_EQ(f.pnlTitulo->text(), QStringLiteral(" Informe o motivo:"));
    }
    // "Cancela&r" and Escape close without the result OK.
    TfrmMotivoDescricao f;
    // The same dialog object serves both closings, so it must be able to run again after being
    // rejected.
    EXPECT_EQ(mostraMotivo(f, [](TfrmMotivoDescricao& d) { d.btnCancelar->click(); }), QDialog::Rejected);
    EXPECT_EQ(mostraMotivo(f,
                           [](TfrmMotivoDescricao& d) {
                               // sendEvent() handles the key before it returns and does not take
                               // ownership, so an event on the stack is enough.
                               QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                               QApplication::sendEvent(&d, &esc);
                           }),
              QDialog::Rejected);
}

// ---- Entity-group look-up ---------------------------------------------------------------------

namespace {
// The permission set-up and the rights of ana and davi share this module name. The rights of bia
// are stored under another one, which is why they do not limit her list.
const QString kModulo = QStringLiteral("EMPRESAS");
const QString kChave = QStringLiteral("chave-de-teste");

// Entities 1, 2, 3; groups 10 {1}, 20 {1, 2}, 30 {3}; ana may see 1 and 3, davi may see 2, bia has
// rights of another module only.
struct AmbienteGrupos : AmbienteTela {
    explicit AmbienteGrupos(DbMode mode)
        : AmbienteTela(mode)
    {
        permissoesEntidade(kModulo, kChave);
        Connection& c = cnx();
        // Entity 3 is added here because group 30 and the rights of ana refer to it.
        c.execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME) VALUES (-1, 1, 3, 'FUNDO')"));
        // The key is group * 10 + entity, which keeps the four rows distinct: 101, 201, 202 and
        // 303.
        for (const auto& [grupo, empresa] : {std::pair{10, 1}, {20, 1}, {20, 2}, {30, 3}})
            c.execute(QStringLiteral("INSERT INTO TABEMPREL (PK_TABEMPREL, GRUPO, EMPRESA) VALUES (:PK, :G, :E)"),
                      {{QStringLiteral("PK"), grupo * 10 + empresa}, {QStringLiteral("G"), grupo}, {QStringLiteral("E"), empresa}});
        for (int g : {10, 20, 30})
            c.execute(QStringLiteral("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (:G, :D)"),
                      {{QStringLiteral("G"), g}, {QStringLiteral("D"), QStringLiteral("GRUPO %1").arg(g)}});
        // The codes 7, 8 and 9 must match the ones the test puts in ZOMP_Codigo, and the logins
        // those in ZOMP_Login.
        usuario(1, QStringLiteral("ana"), QStringLiteral("7"), kModulo, {1, 3});
        usuario(2, QStringLiteral("davi"), QStringLiteral("8"), kModulo, {2});
        usuario(3, QStringLiteral("bia"), QStringLiteral("9"), QStringLiteral("OUTRO"), {1});
    }
};
} // namespace

TEST(LocalizaEmpGrupo, GruposQueOUsuarioPodeVer)
{
    AmbienteGrupos a(DbMode::Embedded);
    // One user with a dialog tag and the groups expected in the list, in grid order. An empty list
    // also means that the dialog has to be cancelled.
    struct Caso {
        const char* usuario;
        QString login;
        QString codigo;
        int tag;
        QStringList grupos;
    };
    // A group is listed for a restricted user only if that user may see all its entities. Ana has
    // 1 and 3: group 10 {1} and group 30 {3} pass, while group 20 {1, 2} fails on entity 2. With
    // kTagTodos the same user gets the three groups.
    const std::vector<Caso> casos = {
        {"MASTER", QStringLiteral("master"), QStringLiteral("1"), 0, {"10", "20", "30"}},
        {"ANA", QStringLiteral("ana"), QStringLiteral("7"), 0, {"10", "30"}}, // group 20 holds entity 2
        {"ANA", QStringLiteral("ana"), QStringLiteral("7"), TFLocalizaEmpGrupo::kTagTodos, {"10", "20", "30"}},
        {"DAVI", QStringLiteral("davi"), QStringLiteral("8"), 0, {}},          // restricted, no whole group
        {"BIA", QStringLiteral("bia"), QStringLiteral("9"), 0, {"10", "20", "30"}}, // not limited by entities
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario + std::string(" tag ") + std::to_string(c.tag));
        // User, login and code are replaced together before the dialog is created, so no round
        // runs with the identity of the previous one.
        ZOMP_Usuario = QString::fromLatin1(c.usuario);
        ZOMP_Login = c.login;
        a.d->ZOMP_Codigo = c.codigo;
        TFLocalizaEmpGrupo f;
        DefineTag(&f, c.tag);
        AoAbrirModal([&f](QWidget*) {
            // A double click confirms the row under it.
            const QModelIndex ultima = f.gridpesquisa->Modelo()->index(f.gridpesquisa->Modelo()->rowCount() - 1, 1);
            if (ultima.isValid()) {
                f.gridpesquisa->setCurrentIndex(ultima);
                // The signal is emitted without a mouse event, so nothing moves the current cell;
                // it is set by hand just before.
                emit f.gridpesquisa->doubleClicked(ultima);
            } else {
                f.btnCancelar->click();
            }
        });
        const int r = f.exec();
        QStringList vistos;
        DataSet& ds = f.cdsLocGrupo();
        // Walking the data set moves its cursor away from the chosen record. The position is kept
        // here and restored before the chosen group is checked.
        const int atual = ds.RecNo();
        for (ds.First(); !ds.Eof(); ds.Next())
            vistos << ds.FieldByName(QStringLiteral("grupo")).AsString();
        EXPECT_EQ(vistos, c.grupos);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("e-Talvor 2025 (%1)").arg(QCoreApplication::applicationVersion()));
        if (c.grupos.isEmpty()) {
            EXPECT_EQ(r, QDialog::Rejected);
            // Without a row there is no chosen record to compare.
            continue;
        }
        EXPECT_EQ(r, QDialog::Accepted);
        ds.SetRecNo(atual);
        // The handler picked the last row, so for ana without the tag this must be group 30,
        // "GRUPO 30".
        EXPECT_EQ(ds.FieldByName(QStringLiteral("grupo")).AsString(), c.grupos.last());
        EXPECT_EQ(ds.FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("GRUPO ") + c.grupos.last());
    }
}

// ---- Hearings register ------------------------------------------------------------------------

namespace {
// Returns the texts of one row as the grid displays them, so dates come out formatted, for example
// 01/04/2025.
QStringList linhaGrade(TZOMPDBGridConsulta* g, int linha)
{
    QStringList r;
    for (int c = 0; c < g->Modelo()->columnCount(); ++c)
        r << g->Modelo()->data(g->Modelo()->index(linha, c), Qt::DisplayRole).toString();
    return r;
}
} // namespace

TEST(CadastroAudiencia, IncluiAlteraEExcluiComAPerguntaDeExclusao)
{
    AmbienteTela a;
    TfrmCadastroAudiencia f;
    f.show();
    ProcessaEventos();
    EXPECT_EQ(f.cbTipoAudiencia->count(), 3);
    EXPECT_EQ(f.cbMeioComunicacao->count(), 14);
    // Browse mode: the edit controls are closed, the confirm buttons too.
    EXPECT_FALSE(f.edtLocalAudiencia->isEnabled());
    EXPECT_FALSE(f.btnConfirmar->isEnabled());
    EXPECT_TRUE(f.btnInserir->isEnabled());

    f.btnInserir->click();
    EXPECT_TRUE(f.edtLocalAudiencia->isEnabled());
    // The grid is locked during an edit, which keeps the user from moving to another row with
    // changes pending.
    EXPECT_FALSE(f.grdAudiencia->isEnabled());
    f.cbTipoAudiencia->setCurrentText(QStringLiteral("LDO"));
    f.edtDtPrimeiraConvocacao->SetData(QDate(2025, 4, 1));
    f.edtDtAudiencia->SetData(QDate(2025, 4, 10));
    // The apostrophe would end a quoted SQL text if it were joined into the statement as it is;
    // the grid and the table must both hold it unchanged.
    f.edtLocalAudiencia->setText(QStringLiteral("Câmara d'Oeste"));
    f.cbMeioComunicacao->setCurrentIndex(11);
    f.edtNomeComunicacao->setText(QStringLiteral("DOE-TCE"));
    f.btnConfirmar->click();
    // Fatal on purpose: the next check reads row 0.
    ASSERT_EQ(f.grdAudiencia->Modelo()->rowCount(), 1);
    EXPECT_EQ(linhaGrade(f.grdAudiencia, 0),
              (QStringList{QStringLiteral("LDO"), QStringLiteral("01/04/2025"), QStringLiteral("10/04/2025"),
                           QStringLiteral("Câmara d'Oeste"),
                           QStringLiteral("Diário Oficial Eletrônico do Tribunal de Contas do Estado"), QStringLiteral("DOE-TCE")}));
    // The means of communication is stored as the box position plus one, so index 11 becomes 12.
    // LDO is stored as 2.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT TIPO_MEIO_COMUNICACAO || '/' || TIPO_AUDIENCIA || '/' || LOCAL_AUDIENCIA "
                                     "FROM ETALVOR_AUDIENCIA")),
              QStringLiteral("12/2/Câmara d'Oeste"));
    EXPECT_FALSE(f.edtLocalAudiencia->isEnabled());

    // Changing, then cancelling a change.
    f.btnAlterar->click();
    f.edtLocalAudiencia->setText(QStringLiteral("Escola"));
    f.btnConfirmar->click();
    f.btnAlterar->click();
    f.edtLocalAudiencia->setText(QStringLiteral("Ginásio"));
    f.btnCancelar->click();
    // Cancelling goes back to the last confirmed value, "Escola", and not to the place typed at
    // insertion.
    EXPECT_EQ(f.edtLocalAudiencia->text(), QStringLiteral("Escola"));
    EXPECT_EQ(a.valor(QStringLiteral("SELECT LOCAL_AUDIENCIA FROM ETALVOR_AUDIENCIA")), QStringLiteral("Escola"));

    // "No" to the question keeps the hearing, "Yes" deletes it.
    QString pergunta;
    // The answer is prepared before the click, because the click does not return while the
    // question is open.
    RespondeMensagem(QMessageBox::No, &pergunta);
    f.btnExcluir->click();
    EXPECT_EQ(pergunta, QStringLiteral("Deseja realmente a Audiência ?"));
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM ETALVOR_AUDIENCIA")), QStringLiteral("1"));
    RespondeMensagem(QMessageBox::Yes);
    f.btnExcluir->click();
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM ETALVOR_AUDIENCIA")), QStringLiteral("0"));
    EXPECT_EQ(f.grdAudiencia->Modelo()->rowCount(), 0);
}
