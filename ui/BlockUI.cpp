/*
 * Covers a control with a translucent overlay and disables the controls inside it, for as long as
 * the TBlockUI object lives. The constructor locks and the destructor unlocks, so releasing the
 * last shared reference ends the block. The Tag of each control records what was disabled, and an
 * event filter keeps the overlay the size of its control. Both widgets are held by QPointer, since
 * either may be destroyed first.
 */
#include "ui/BlockUI.h"

#include "platform/ui/Aplicacao.h"
#include "platform/ui/Controles.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace {

// The dark overlay: disabled, so it takes no input; painted with a translucent brush.
class Sombra final : public QWidget {
public:
    explicit Sombra(QWidget* pai) : QWidget(pai)
    {
        setObjectName(QStringLiteral("BlockUIOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // No background is erased first, so the control underneath shows through the translucent
        // fill.
        setAttribute(Qt::WA_NoSystemBackground);
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, TBlockUI::kAlfa));
    }
};

// Labels and plain panels are never disabled by a block.
bool ignorado(const QWidget* w)
{
    if (qobject_cast<const QLabel*>(w))
        return true;
    // Compares the exact class name, because a cast to QFrame would also match text editors and
    // tables. The overlay has no Q_OBJECT and reports "QWidget", so it is skipped too.
    const char* classe = w->metaObject()->className();
    return qstrcmp(classe, "QFrame") == 0 || qstrcmp(classe, "QWidget") == 0;
}

} // namespace

IBlockUI TBlockUI::New(QWidget* AComponent)
{
    return std::make_shared<TBlockUI>(AComponent);
}

TBlockUI::TBlockUI(QWidget* AComponent)
    : FLockedComponent(AComponent ? AComponent : JanelaPrincipal())
{
    Lock();
}

TBlockUI::~TBlockUI()
{
    Unlock();
    FLockedComponent.clear();
}

void TBlockUI::HabilitaControles(QWidget* controle, bool habilita)
{
    for (QObject* o : controle->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        HabilitaControles(w, habilita);
        // Tested after the recursion: a plain panel stays as it is, but the controls in it are
        // still handled.
        if (ignorado(w))
            continue;
        // Enabled as set on the control itself, whatever its parents are.
        const bool habilitado = w->isEnabledTo(controle);
        if (habilita) {
            if (TagDe(w) != kTagBloqueado)
                continue;
            DefineTag(w, 0);
        } else {
            if (!habilitado || TagDe(w) != 0)
                continue;
            DefineTag(w, kTagBloqueado);
        }
        w->setEnabled(habilita);
    }
}

void TBlockUI::Lock()
{
    if (FLockedForm || !FLockedComponent)
        return;
    QWidget* alvo = FLockedComponent;
    auto* sombra = new Sombra(alvo);
    sombra->setGeometry(alvo->rect());
    FLockedForm = sombra;
    alvo->installEventFilter(this);
    // The main window gets only the overlay; its controls stay enabled.
    if (alvo != JanelaPrincipal())
        HabilitaControles(alvo, false);
    sombra->show();
    sombra->raise();
}

void TBlockUI::Unlock()
{
    // The control may already be gone, and its overlay with it, so each pointer is tested. A
    // second call finds nothing left to undo.
    if (FLockedComponent) {
        FLockedComponent->removeEventFilter(this);
        if (FLockedComponent != JanelaPrincipal())
            HabilitaControles(FLockedComponent, true);
    }
    if (FLockedForm) {
        FLockedForm->hide();
        // Deleted at once, which clears the QPointer and lets Lock make a new overlay.
        delete FLockedForm.data();
    }
}

bool TBlockUI::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == FLockedComponent && evento->type() == QEvent::Resize && FLockedForm)
        FLockedForm->setGeometry(FLockedComponent->rect());
    return QObject::eventFilter(objeto, evento);
}
