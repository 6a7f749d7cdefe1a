/*
 * Checks how a block dims a widget with an overlay child and gives it back. The block acts for as
 * long as its IBlockUI handle lives: New locks at once, and letting the handle go unlocks. On a
 * panel it also disables the editable controls and marks them through their tag, while on the main
 * window it only lays the overlay on top.
 */
#include "Apoio.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Controles.h"
#include "ui/BlockUI.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <gtest/gtest.h>

namespace {

// A panel that counts its own resizes.
class Painel : public QFrame {
public:
    using QFrame::QFrame;
    int redimensionamentos = 0;
    QSize ultimo;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        ++redimensionamentos;
        ultimo = e->size();
        QFrame::resizeEvent(e);
    }
};

// Looks at direct children only, so an overlay lying on a nested widget is not counted for `w`.
int sombras(const QWidget* w)
{
    return static_cast<int>(w->findChildren<QWidget*>(QStringLiteral("BlockUIOverlay"), Qt::FindDirectChildrenOnly).size());
}

} // namespace

TEST(BlockUITest, APanelGetsBackExactlyTheControlsItsBlockDisabled)
{
    JanelaTeste j;
    auto* painel = new Painel(j.janela.get());
    painel->setGeometry(10, 10, 300, 200);
    auto* edit = new QLineEdit(painel);
    auto* botao = new QPushButton(QStringLiteral("Gravar"), painel);
    // Already disabled before the block: it must not be marked (tag 0) and must still be disabled
    // afterwards.
    botao->setEnabled(false);
    auto* caixa = new QCheckBox(painel);
    // A control with a tag of its own: the block has to leave it enabled and keep the 5.
    DefineTag(caixa, 5);
    auto* rotulo = new QLabel(QStringLiteral("Nome"), painel);
    auto* dentro = new QWidget(painel); // a plain panel inside, holding an edit of its own
    auto* fundo = new QLineEdit(dentro);
    painel->show();

    {
        // The inner scope ends the life of the handle, which is what releases the panel.
        IBlockUI b = TBlockUI::New(painel);
        ASSERT_EQ(sombras(painel), 1);
        QWidget* sombra = static_cast<TBlockUI*>(b.get())->Overlay();
        EXPECT_EQ(sombra->geometry(), painel->rect());
        EXPECT_FALSE(sombra->isEnabled());
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(TagDe(edit), TBlockUI::kTagBloqueado);
        EXPECT_FALSE(fundo->isEnabled());
        EXPECT_EQ(TagDe(fundo), TBlockUI::kTagBloqueado);
        EXPECT_EQ(TagDe(botao), 0);
        EXPECT_TRUE(caixa->isEnabled());
        EXPECT_EQ(TagDe(caixa), 5);
        EXPECT_TRUE(rotulo->isEnabled());
        EXPECT_TRUE(dentro->isEnabled());

        // The overlay follows the panel, after the panel's own resize handling.
        const int antes = painel->redimensionamentos;
        painel->resize(420, 260);
        EXPECT_EQ(painel->redimensionamentos, antes + 1);
        EXPECT_EQ(painel->ultimo, QSize(420, 260));
        EXPECT_EQ(sombra->geometry(), QRect(0, 0, 420, 260));

        // Locking again makes no second overlay.
        b->Lock();
        EXPECT_EQ(sombras(painel), 1);
    }
    ProcessaEventos();
    EXPECT_EQ(sombras(painel), 0);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(TagDe(edit), 0);
    EXPECT_TRUE(fundo->isEnabled());
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_EQ(TagDe(caixa), 5);
    const int antes = painel->redimensionamentos;
    // With the overlay gone, the panel's own resize handling must still run exactly once.
    painel->resize(100, 100);
    EXPECT_EQ(painel->redimensionamentos, antes + 1);

    // Lock after Unlock blocks again.
    IBlockUI b = TBlockUI::New(painel);
    // New has already locked, so this undoes that first lock. The overlay count must drop at once,
    // as no events are run in between.
    b->Unlock();
    EXPECT_EQ(sombras(painel), 0);
    b->Lock();
    EXPECT_EQ(sombras(painel), 1);
    EXPECT_FALSE(edit->isEnabled());
}

TEST(BlockUITest, TheMainWindowIsDimmedWithoutTouchingItsControls)
{
    JanelaTeste j;
    auto* edit = new QLineEdit(j.janela.get());
    edit->show();
    {
        // Without an argument the block falls on the window that JanelaTeste installed as main
        // window.
        IBlockUI b = TBlockUI::New();
        QWidget* sombra = static_cast<TBlockUI*>(b.get())->Overlay();
        ASSERT_NE(sombra, nullptr);
        EXPECT_EQ(sombra->parentWidget(), j.janela.get());
        EXPECT_EQ(sombra->geometry(), j.janela->rect());
        EXPECT_TRUE(sombra->isVisible());
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(TagDe(edit), 0);
    }
    EXPECT_EQ(sombras(j.janela.get()), 0);

    // Without a main window there is nothing to block.
    DefineJanelaPrincipal(nullptr);
    // The handle is still valid, with a null overlay, and Unlock on it must do no harm.
    IBlockUI nada = TBlockUI::New();
    EXPECT_EQ(static_cast<TBlockUI*>(nada.get())->Overlay(), nullptr);
    nada->Unlock();
}
