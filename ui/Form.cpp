/*
 * Attaches a helper object to a form and acts when the program shows that form. Adota makes the
 * helper a child of the form and its event filter; eventFilter lets the form handle the show event
 * and then calls DoShow, which queues a page view and limits one edit's length. The helpers find
 * components by object name and set them through Qt's meta-object data.
 */
#include "ui/Form.h"

#include "ui/GoogleAnalytics.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QScreen>
#include <QWidget>

#include <mutex>

namespace {

// Registers the source once per process, however many forms adopt the base. The inner lambda runs
// later, when the analytics client is created, and leaves TDadosTela's defaults when there is no
// primary screen.
void instalaFonteTela()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        SetFonteTela([] {
            TDadosTela d;
            if (const QScreen* tela = QGuiApplication::primaryScreen()) {
                d.largura = tela->size().width();
                d.altura = tela->size().height();
                d.bitsPorPixel = tela->depth();
            }
            return d;
        });
    });
}

// Widgets of another window or of another form built on the base belong to that one.
bool deOutroForm(const QObject* objeto)
{
    const auto* w = qobject_cast<const QWidget*>(objeto);
    return w && (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w) || !TForm::NomeClasse(w).isEmpty());
}

// Depth first: a child is tested before its own descendants, and those before its next sibling.
// Skipping a foreign widget skips everything below it too.
QObject* procura(const QObject* pai, const QString& nome)
{
    for (QObject* filho : pai->children()) {
        if (deOutroForm(filho))
            continue;
        if (filho->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return filho;
        if (QObject* achado = procura(filho, nome))
            return achado;
    }
    return nullptr;
}

} // namespace

TForm::TForm(QWidget* form, const QString& nomeClasse)
    : QObject(form)
    , m_form(form)
    , m_nomeClasse(nomeClasse)
{
    setObjectName(QStringLiteral("TForm"));
}

void TForm::Adota(QWidget* form, const QString& nomeClasse)
{
    // The guard against a second filter relies on a non-empty nomeClasse, since an empty result
    // means not adopted.
    if (!form || !NomeClasse(form).isEmpty())
        return;
    instalaFonteTela();
    form->installEventFilter(new TForm(form, nomeClasse));
}

QString TForm::NomeClasse(const QWidget* form)
{
    // Direct children only, or a form would take the name of an adopted form nested inside it.
    const TForm* base = form ? form->findChild<TForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return base ? base->m_nomeClasse : QString();
}

const QStringList& TForm::Exclusoes()
{
    static const QStringList nomes{
        // main windows of the maker's other products
        QStringLiteral("TFrmPrincipalZOMP"), QStringLiteral("TFrmPrincipalFolha"), QStringLiteral("TFrmPrincipalTributos"),
        QStringLiteral("TFrmPrincipalCompras"), QStringLiteral("TFrmPrincipalPatrimonio"),
        // wait and progress windows
        QStringLiteral("TFrmAguarde"), QStringLiteral("TfrmAguardeVista"), QStringLiteral("TFrmProgresso"),
        QStringLiteral("TfrmProcessando"), QStringLiteral("TFrmAguardeProcesso"),
        // background windows
        QStringLiteral("TFrmFundo"), QStringLiteral("TfrmFundoMDI"), QStringLiteral("TFrmSegundoPlano"),
        QStringLiteral("TfrmFundoPrincipal"), QStringLiteral("TFrmPlanoFundo"),
        // entity and company choosers
        QStringLiteral("TFrmEscolheEmpresa"), QStringLiteral("TFrmSelecionaEntidade"), QStringLiteral("TFLocalizaEmpresa"),
        // stock, module update, folder chooser, password, the default class name
        QStringLiteral("TFrmEstoque"), QStringLiteral("TFrmAtualizaModulo"), QStringLiteral("TFrmSelecionaPasta"),
        QStringLiteral("TFrmSenha"), QStringLiteral("TForm1"),
    };
    return nomes;
}

const QStringList& TForm::NomesEditVinculo()
{
    static const QStringList nomes{QStringLiteral("EDITVINCCOD"), QStringLiteral("EDTVC"), QStringLiteral("EDVINCOD"),
                                   QStringLiteral("EDVINCODIGO"), QStringLiteral("EDTVINCODIGO")};
    return nomes;
}

QObject* TForm::FindFirstComponent(QWidget* form, const QStringList& nomes)
{
    if (!form)
        return nullptr;
    // The whole tree is searched for one name before the next is tried, so a deep EDITVINCCOD wins
    // over an EDTVC near the top.
    for (const QString& nome : nomes) {
        if (QObject* achado = procura(form, nome))
            return achado;
    }
    return nullptr;
}

void TForm::SetPropertyValue(QObject* componente, const QString& propriedade, const QVariant& valor)
{
    if (!componente)
        return;
    const QMetaObject* meta = componente->metaObject();
    // Qt's own lookup by name is case-sensitive; walking the list lets "MaxLength" find
    // QLineEdit's maxLength, inherited properties included.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(propriedade, Qt::CaseInsensitive) == 0) {
            if (p.isWritable())
                p.write(componente, valor);
            return;
        }
    }
}

bool TForm::eventFilter(QObject* objeto, QEvent* evento)
{
    // With m_dentro set, a show event that arrives during the handling below passes as an ordinary
    // one, without a second page view.
    if (objeto != m_form || evento->type() != QEvent::Show || evento->spontaneous() || m_dentro)
        return QObject::eventFilter(objeto, evento);
    // The form's own show handling runs first, then the base's steps.
    m_dentro = true;
    struct Sai {
        bool& dentro;
        ~Sai() { dentro = false; }
    } sai{m_dentro};
    // Calling event() directly bypasses the event filters, so this one is not entered again; the
    // cast is needed because QWidget::event is protected. Returning true then keeps Qt from
    // delivering the event a second time.
    static_cast<QObject*>(m_form)->event(evento);
    DoShow();
    return true;
}

void TForm::DoShow()
{
    if (!Exclusoes().contains(m_nomeClasse)) {
        if (const std::shared_ptr<IGoogleAnalytics> analytics = GetGoogleAnalytics())
            analytics->PageView(m_nomeClasse, m_nomeClasse);
    }
    SetPropertyValue(FindFirstComponent(m_form, NomesEditVinculo()), QStringLiteral("MaxLength"), kTamanhoCodigoVinculo);
}
