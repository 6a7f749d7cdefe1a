/*
 * Presents a finished response to the user and then places the focus in the owner window. Handle
 * splits success from the other kinds: a success leads to FocaPrimeiro, the rest to a message box
 * and then to FocaComponente, with EditorDoCampo translating a field name into a component name
 * when needed. Both focus routes end in abreEFoca, which first makes the control's pages current.
 */
#include "ui/ResponseHandler.h"

#include "platform/ui/Controles.h"
#include "platform/ui/EvDateEdit.h"
#include "ui/Dialogs.h"
#include "ui/Sincroniza.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include <vector>

namespace {

// An editor's read-only setting; nullopt for a control that is not an editor.
std::optional<bool> somenteLeitura(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) // data edits, date edits, plain edits
        return e->isReadOnly();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->isReadOnly();
    if (const auto* m = qobject_cast<const QTextEdit*>(w))
        return m->isReadOnly();
    // Tested ahead of the plain QComboBox case, so this type answers through its own ReadOnly().
    if (const auto* c = qobject_cast<const TDBComboBox*>(w))
        return c->ReadOnly();
    // These have no read-only getter used here; a control without the dynamic property yields
    // false and so counts as editable.
    if (qobject_cast<const TDBCheckBox*>(w) || qobject_cast<const TRadioGroup*>(w) || qobject_cast<const QComboBox*>(w))
        return w->property("ReadOnly").toBool();
    return std::nullopt;
}

bool ehEditorLigado(const QWidget* w)
{
    return qobject_cast<const TDBEdit*>(w) || qobject_cast<const TDBCheckBox*>(w) || qobject_cast<const TDBComboBox*>(w)
        || qobject_cast<const TDBMemo*>(w) || qobject_cast<const TEvDBDateEdit*>(w) || qobject_cast<const TRadioGroup*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

// Opens every page on the way from the outermost parent inwards, then focuses the control.
void abreEFoca(QWidget* controle)
{
    std::vector<QWidget*> cadeia;
    for (QWidget* p = controle->parentWidget(); p; p = p->parentWidget())
        cadeia.push_back(p);
    // The chain was gathered from the inside out, so it is walked backwards. A QTabWidget keeps
    // its pages in an inner QStackedWidget; switching through the tab widget keeps its tab bar in
    // step, while a stack standing alone is switched directly.
    for (auto it = cadeia.rbegin(); it != cadeia.rend(); ++it) {
        QWidget* pagina = *it;
        QWidget* pai = pagina->parentWidget();
        if (auto* pilha = qobject_cast<QStackedWidget*>(pai)) {
            if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
                abas->setCurrentWidget(pagina);
            else
                pilha->setCurrentWidget(pagina);
        }
    }
    // A disabled control gets no focus, but its pages have been opened by now.
    if (controle->focusPolicy() != Qt::NoFocus && controle->isEnabled())
        controle->setFocus(Qt::OtherFocusReason);
}

} // namespace

IResponseHandler TResponseHandler::New(QWidget* AOwner)
{
    return std::make_shared<TResponseHandler>(AOwner);
}

// A control that is not an editor has no setting at all and counts as not editable.
bool TResponseHandler::EditorEditavel(const QWidget* w)
{
    const std::optional<bool> leitura = somenteLeitura(w);
    return leitura && !*leitura;
}

QString TResponseHandler::CampoLigado(const QWidget* w)
{
    if (const auto* d = qobject_cast<const TEvDBDateEdit*>(w))
        return d->DataField();
    return w->property("DataField").toString();
}

// Depth-first search in child order, inner widgets before the widget holding them. The result is
// shared by all levels, so once a name is found the visit of the next sibling returns true and
// ends the search: of two editors bound to the same field the first wins. A match with a blank
// object name does not stop it.
QString TResponseHandler::EditorDoCampo(QWidget* dono, const QString& campo)
{
    QString resultado;
    const std::function<bool(QWidget*)> visita = [&](QWidget* atual) {
        for (QObject* o : atual->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w)
                continue;
            if (visita(w))
                return true;
            if (ehEditorLigado(w) && CampoLigado(w).toLower() == campo.toLower())
                resultado = w->objectName();
        }
        return !resultado.trimmed().isEmpty();
    };
    visita(dono);
    return resultado;
}

// Searches all descendants; an unknown name leaves the focus where it is.
void TResponseHandler::FocaComponente(QWidget* dono, const QString& nome)
{
    auto* w = dono->findChild<QWidget*>(nome);
    if (w)
        abreEFoca(w);
}

void TResponseHandler::FocaPrimeiro(QWidget* dono)
{
    // The tab order of a direct child: its place in the owner's focus chain.
    std::vector<QWidget*> filhos;
    for (QObject* o : dono->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && EditorEditavel(w))
            filhos.push_back(w);
    if (filhos.empty())
        return;
    QWidget* escolhido = nullptr;
    // The focus chain is a ring that also passes through nested widgets, hence the stop on
    // returning to the owner and the check against the gathered children.
    for (QWidget* w = dono->nextInFocusChain(); w && w != dono && !escolhido; w = w->nextInFocusChain())
        if (std::find(filhos.begin(), filhos.end(), w) != filhos.end())
            escolhido = w;
    abreEFoca(escolhido ? escolhido : filhos.front());
}

bool TResponseHandler::Handle(const IResponse& AResponse)
{
    const TResponseType tipo = AResponse->GetTipo();
    const QString mensagem = AResponse->GetMensagem();
    if (tipo == TResponseType::Success) {
        if (!mensagem.trimmed().isEmpty() && AResponse->GetShowMessageOnSucess())
            TDialogs::TimerInfo(mensagem);
        NaThreadPrincipal([&] {
            if (FOwner)
                FocaPrimeiro(FOwner);
        });
        return true;
    }
    NaThreadPrincipal([&] {
        if (!mensagem.trimmed().isEmpty()) {
            if (tipo == TResponseType::Error)
                TDialogs::Error(mensagem, false);
            else if (tipo == TResponseType::Warning)
                TDialogs::Warning(mensagem, false);
            else
                TDialogs::Info(mensagem, false);
        }
        // Tested after the box has closed: the owner may have been destroyed while it was open,
        // which clears the QPointer.
        if (!FOwner)
            return;
        if (!AResponse->GetComponenteFocus().trimmed().isEmpty()) {
            FocaComponente(FOwner, AResponse->GetComponenteFocus());
        } else if (const std::optional<QString> campo = AResponse->GetFieldFocus()) {
            // The name found is stored in the response itself, so handling the same response again
            // goes straight to the component.
            AResponse->SetComponenteFocus(EditorDoCampo(FOwner, *campo));
            if (!AResponse->GetComponenteFocus().trimmed().isEmpty())
                FocaComponente(FOwner, AResponse->GetComponenteFocus());
        }
    });
    return false;
}
