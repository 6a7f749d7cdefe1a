/*
 * Shows message boxes, updates progress, closes screens, switches forms between browse and edit,
 * and paints image cells. Mensagem, MensagemOK and Pergunta all go through mostra, and only
 * Pergunta hands its result back. ModoConsulta and ModoEdicao differ only in the flag given to
 * modo, which walks the form's descendants, skips the inner parts of composite controls, lets
 * aplica switch the others, and finally adjusts the main window. No earlier state is remembered:
 * each switch works it out again from a control's kind, object name and tag.
 */
#include "data/ui/FuncoesGeraisUi.h"

#include "platform/ui/Controles.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ImageList.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <utility>
#include <vector>

namespace {
QString tituloPadrao(TMsgDlgType tipo)
{
    switch (tipo) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Aviso");
    case TMsgDlgType::mtError:
        return QStringLiteral("Erro");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Informação");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirmação");
    case TMsgDlgType::mtCustom:
        break;
    }
    return QCoreApplication::applicationName();
}

QMessageBox::Icon icone(TMsgDlgType tipo)
{
    switch (tipo) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ties a button flag to its Qt button and to the modal result returned when that button is
// clicked.
struct Botao {
    TMsgDlgBtn vcl;
    QMessageBox::StandardButton qt;
    int resultado;
};
const std::vector<Botao>& botoes()
{
    static const std::vector<Botao> b = {
        {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},             {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},    {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbHelp, QMessageBox::Help, mrHelp},       {mbClose, QMessageBox::Close, mrClose},
    };
    return b;
}

int mostra(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons quais, int padrao, const QString& titulo)
{
    QString t = texto;
    // Pairs go first; otherwise the lone-CR replacement would turn one "\r\n" into two line
    // breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QMessageBox box(icone(tipo), titulo.isEmpty() ? tituloPadrao(tipo) : titulo, t, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Keeps Qt from reading a text that contains "<" as rich text.
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, int>> mapa;
    for (const Botao& b : botoes()) {
        if (!(quais & b.vcl))
            continue;
        // mbAll shares YesToAll with mbYesToAll in the table, so it gets a button of its own, and
        // results are looked up by button pointer instead of by Qt value.
        QPushButton* pb = b.vcl == mbAll ? box.addButton(QStringLiteral("Todos"), QMessageBox::AcceptRole)
                                          : box.addButton(b.qt);
        mapa.emplace_back(pb, b.resultado);
        if (static_cast<int>(b.vcl) == padrao)
            box.setDefaultButton(pb);
    }
    // Flags that match no table entry still give a dialog that can be answered.
    if (mapa.empty())
        mapa.emplace_back(box.addButton(QMessageBox::Ok), mrOk);
    box.exec();
    const QAbstractButton* clicado = box.clickedButton();
    for (const auto& [b, r] : mapa)
        if (b == clicado)
            return r;
    // Reached when the clicked button is not in the map, for instance when there is none: the
    // result is mrCancel only if Cancel was offered, so a test against mrYes fails.
    return quais & mbCancel ? mrCancel : mrNone;
}

const QColor kCinza(232, 232, 232);

void pintaFundo(QWidget* w, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

QColor corJanela()
{
    // Read from the application's palette, because the control's own Base may be the grey set by
    // an earlier switch to browse mode.
    return QApplication::palette().color(QPalette::Base);
}

bool nomeBotaoConfirma(const QString& nome)
{
    const QString n = nome.toUpper();
    return n == u"BTNOK" || n == u"BTAUX" || n == u"BTNCANCEL";
}

bool dentroDeFilha(const QWidget* w)
{
    for (const QObject* o = w; o; o = o->parent())
        if (qobject_cast<const QMdiSubWindow*>(o))
            return true;
    return false;
}

void limpa(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->clear();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->clear();
}

// The first matching kind decides, so the specific controls are tested before the general Qt
// classes. Kinds with no branch stay as they are. Plain line and text edits are also emptied, in
// both modes; the TDB controls, the date edit and the combos keep their content.
void aplica(QWidget* w, bool consulta)
{
    const int tag = TagDe(w);
    const bool edicao = !consulta;
    if (qobject_cast<TEvDateEdit*>(w)) {
        if (tag != 99) {
            w->setEnabled(edicao);
            pintaFundo(w, consulta ? kCinza : corJanela());
        }
    } else if (qobject_cast<TDBEdit*>(w)) {
        w->setEnabled(edicao);
        pintaFundo(w, consulta ? kCinza : corJanela());
    } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
        // A masked edit is switched and emptied whatever its tag. One without a mask and with tag
        // 99 is left alone in browse mode, text included, but edit mode enables and empties it.
        if (!le->inputMask().isEmpty()) {
            w->setEnabled(edicao);
            pintaFundo(w, consulta ? kCinza : corJanela());
            limpa(w);
        } else if (edicao || tag != 99) {
            w->setEnabled(edicao);
            pintaFundo(w, consulta ? kCinza : corJanela());
            limpa(w);
        }
    } else if (auto* rz = qobject_cast<TRzDBComboBox*>(w)) {
        rz->setEnabled(edicao);
        pintaFundo(w, consulta ? kCinza : corJanela());
    } else if (auto* dbc = qobject_cast<TDBComboBox*>(w)) {
        // This combo stays enabled in both modes; read-only is what blocks changes while browsing.
        dbc->SetReadOnly(consulta);
        pintaFundo(w, consulta ? kCinza : corJanela());
        dbc->setEnabled(true);
    } else if (qobject_cast<QComboBox*>(w)) {
        w->setEnabled(edicao);
        pintaFundo(w, consulta ? kCinza : corJanela());
    } else if (qobject_cast<TDBMemo*>(w)) {
        w->setEnabled(edicao);
        pintaFundo(w, consulta ? kCinza : corJanela());
    } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
        w->setEnabled(edicao);
        pintaFundo(w, consulta ? kCinza : corJanela());
        limpa(w);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<TRadioGroup*>(w) || qobject_cast<QToolButton*>(w)) {
        w->setEnabled(edicao);
    } else if (qobject_cast<QAbstractItemView*>(w)) {
        // Lists and grids work the other way round: usable while browsing, locked during an edit
        // so that the current row can't be changed from them.
        w->setEnabled(consulta);
    } else if (qobject_cast<TBotaoPadrao*>(w)) {
        const bool confirma = w->objectName() == u"btnOK" || w->objectName() == u"btncancel";
        w->setEnabled(confirma ? edicao : consulta);
    } else if (qobject_cast<QPushButton*>(w)) {
        bool habilitado;
        // Tag 2 swaps a button's group. With tag 0, "btnOK" is enabled only in edit mode and
        // "btnNovo" only in browse mode; with tag 2 each takes the other's place. Tag 3 also
        // enables the button in edit mode, and tag 66, applied last, means edit mode only,
        // whatever the name.
        if (nomeBotaoConfirma(w->objectName()))
            habilitado = consulta ? tag == 2 : tag != 2;
        else
            habilitado = consulta ? tag != 2 : tag == 2;
        if (tag == 3 && edicao)
            habilitado = true;
        if (tag == 66)
            habilitado = edicao;
        w->setEnabled(habilitado);
    }
}

void aplicaNaPrincipal(QWidget* form, bool consulta)
{
    // Only a form inside an MDI child window locks the main window's menus and tool buttons during
    // an edit.
    if (!dentroDeFilha(form))
        return;
    auto* principal = qobject_cast<QMainWindow*>(form->window());
    if (!principal)
        return;
    if (QMenuBar* mb = principal->menuBar()) {
        // A std::function, because the lambda has to call itself to reach the submenus.
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& acoes) {
            for (QAction* a : acoes) {
                a->setEnabled(consulta);
                if (a->menu())
                    walk(a->menu()->actions());
            }
        };
        walk(mb->actions());
    }
    // Tool buttons inside MDI children are left out: those of this form were already set by
    // aplica, and those of other open screens keep their state.
    for (QToolButton* b : principal->findChildren<QToolButton*>())
        if (!dentroDeFilha(b))
            b->setEnabled(consulta);
}

// Inner widgets of composite controls (the date edit's button, a combo's list, a view's
// viewport) follow their owner.
bool parteDeComposto(const QWidget* w, const QWidget* form)
{
    if (qobject_cast<const QScrollBar*>(w))
        return true;
    // Without this, the line edit inside an editable combo or a spin box would be taken for a
    // plain QLineEdit and emptied.
    for (const QWidget* a = w->parentWidget(); a && a != form; a = a->parentWidget())
        if (qobject_cast<const TEvDateEdit*>(a) || qobject_cast<const QComboBox*>(a)
            || qobject_cast<const QAbstractItemView*>(a) || qobject_cast<const QPlainTextEdit*>(a)
            || qobject_cast<const QTextEdit*>(a) || qobject_cast<const QAbstractSpinBox*>(a))
            return true;
    return false;
}

void modo(QWidget* form, bool consulta)
{
    if (!form)
        return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!parteDeComposto(w, form))
            aplica(w, consulta);
    }
    aplicaNaPrincipal(form, consulta);
}
} // namespace

void Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes, const QString& titulo)
{
    // -1 equals no button flag, so mostra sets no default button.
    mostra(texto, tipo, botoes, -1, titulo);
}

void MensagemOK(const QString& texto, TMsgDlgType tipo, const QString& titulo)
{
    mostra(texto, tipo, mbOK, -1, titulo);
}

int Pergunta(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes, TMsgDlgBtn padrao, const QString& titulo)
{
    return mostra(texto, tipo, botoes, static_cast<int>(padrao), titulo);
}

void AtualizaBarra(QProgressBar* barra, int total, int feitas, const QString& texto, QLabel* rotulo)
{
    if (barra) {
        barra->setMinimum(0);
        // The range is set before the value, since QProgressBar ignores a value outside it: with
        // total 10, feitas 12 leaves the bar where it was. A total of 0 shows Qt's busy indicator.
        barra->setMaximum(qMax(0, total));
        barra->setValue(qMax(0, feitas));
    }
    if (rotulo) {
        rotulo->setText(texto);
        // Paints at once, so the text shows even while the caller works without returning to the
        // event loop.
        rotulo->repaint();
    }
}

void FechaTela(QWidget* tela)
{
    // Closing the MDI frame also sends the close to the screen inside, which can still refuse it.
    // `tela` must not be null.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget()))
        sub->close();
    else
        tela->close();
}

void ModoConsulta(QWidget* form)
{
    modo(form, true);
}

void ModoEdicao(QWidget* form)
{
    modo(form, false);
}

void DesenhaImagemGrid(QPainter* p, const QRect& celula, const QString& campoDaColuna, const QColor& cor,
                       int indiceImagem, const TImageList& imagens, const QString& nomeCampo)
{
    try {
        if (!p || campoDaColuna.toUpper() != nomeCampo.toUpper())
            return;
        p->save();
        p->setPen(cor);
        p->setBrush(cor);
        // The colour fills the cell even when the index is out of range or the image doesn't fit.
        p->fillRect(celula, cor);
        if (indiceImagem >= 0 && indiceImagem < imagens.Count() && celula.width() >= imagens.Width()
            && celula.height() >= imagens.Height()) {
            // Half of the spare space goes before the image: a cell 20 wide and an image 16 wide
            // give 2. Dividing by 2.0 keeps the half of an odd difference for ArredondaPar to
            // round.
            const int x = celula.left() + ArredondaPar((celula.width() - imagens.Width()) / 2.0);
            const int y = celula.top() + ArredondaPar((celula.height() - imagens.Height()) / 2.0);
            p->drawPixmap(x, y, imagens.Image(indiceImagem));
        }
        p->restore();
    } catch (...) {
    }
}
