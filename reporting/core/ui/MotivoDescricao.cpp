/*
 * Asks for a free text and holds it to a length limit. The caller sets the limit after creating
 * the dialog, showEvent takes it over, and from then on every change of the text passes through
 * AplicaLimite.
 */
#include "reporting/core/ui/MotivoDescricao.h"

#include "data/Tdm.h"
#include "platform/ui/Paineis.h"
#include "ui/Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

TfrmMotivoDescricao::TfrmMotivoDescricao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMotivoDescricao"));
    TForm::Adota(this, QStringLiteral("TfrmMotivoDescricao"));
    resize(520, 260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlTitulo = CriaFaixaTitulo(this, QStringLiteral("pnlTitulo"), QStringLiteral(" Informe o motivo:"), 28);
    layout->addWidget(pnlTitulo);
    memoMotivoDescricao = new QPlainTextEdit(this);
    memoMotivoDescricao->setObjectName(QStringLiteral("memoMotivoDescricao"));
    layout->addWidget(memoMotivoDescricao, 1);
    btnConfirmar = CriaBotao(this, QStringLiteral("btnConfirmar"), QStringLiteral("&Confirmar"));
    btnCancelar = CriaBotao(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancela&r"));
    layout->addLayout(LinhaBotoes({btnConfirmar, btnCancelar}));
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    // Escape rejects the dialog too.
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(memoMotivoDescricao, &QPlainTextEdit::textChanged, this, &TfrmMotivoDescricao::AplicaLimite);
    // The dialog can also be made without the main data module; the caption step is then skipped.
    if (dmPtr())
        dm().CaptionForm(this);
}

void TfrmMotivoDescricao::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        // Copied once per showing, so a new value set while the dialog is open waits for the next
        // one. The call below also cuts text that was filled in beforehand.
        m_limite = maxLengthMemoMotivoDescricao;
        AplicaLimite();
    }
    QDialog::showEvent(e);
}

void TfrmMotivoDescricao::AplicaLimite()
{
    if (m_limite <= 0)
        return;
    const QString t = memoMotivoDescricao->toPlainText();
    if (t.size() <= m_limite)
        return;
    // Typing or pasting past the limit keeps only what fits.
    const QSignalBlocker b(memoMotivoDescricao);
    // setPlainText would fire textChanged and call this method again, hence the blocker. With a
    // limit of 15, a text of 18 keeps its first 15 characters, even when the extra ones were typed
    // in the middle. The cursor would land at the start, so it is moved to the end.
    memoMotivoDescricao->setPlainText(t.left(m_limite));
    memoMotivoDescricao->moveCursor(QTextCursor::End);
}
