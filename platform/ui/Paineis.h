#pragma once
// Pieces the dialogs and screens build their frames with: the title band and the plain buttons.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>

// A band across the top: bold white text on the screens' teal, `altura` pixels high.
inline QLabel* CriaFaixaTitulo(QWidget* pai, const QString& nome, const QString& texto, int altura)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setFixedHeight(altura);
    l->setStyleSheet(QStringLiteral("background: rgb(83, 166, 167); color: white; font-weight: bold; padding-left: 4px;"));
    return l;
}

// A push button that Enter does not press unless it has the focus.
inline QPushButton* CriaBotao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// A row of buttons pushed to the right, for the foot of a dialog.
inline QHBoxLayout* LinhaBotoes(std::initializer_list<QPushButton*> botoes)
{
    auto* l = new QHBoxLayout;
    l->setContentsMargins(6, 4, 6, 6);
    l->addStretch(1);
    for (QPushButton* b : botoes)
        l->addWidget(b);
    return l;
}
