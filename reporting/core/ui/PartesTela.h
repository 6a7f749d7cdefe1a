#pragma once
// Pieces the send screens build their layout from: the pages of their tab control, the read-only
// text boxes of the log and JSON pages, a page's tab shown or hidden, and the look of their kind
// lists (striped rows, the ENVIAR tick box, the magnifier of the VISUALIZAR column).
#include <QString>

class Field;
class QPainter;
class QPlainTextEdit;
class QRect;
class QStyleOptionViewItem;
class QTabWidget;
class QWidget;
class TZOMPDBGridConsulta;

// The kind lists' column whose cell opens the record-selection dialog.
inline const QString kColunaVisualizar = QStringLiteral("VISUALIZAR");

// A page with a vertical layout, added as the last tab of `abas`.
QWidget* CriaPagina(QTabWidget* abas, const QString& nome, const QString& caption);
// A read-only text box filling a page made by CriaPagina.
QPlainTextEdit* CriaMemo(QWidget* aba, const QString& nome);

// Shows or hides a page's tab; `frente`: the page becomes the current one.
void MostraAba(QTabWidget* abas, QWidget* aba, bool visivel, bool frente = false);
bool AbaVisivel(const QTabWidget* abas, QWidget* aba);

// A kind list's look: rows striped, odd (239, 239, 230) and even (247, 247, 239); `campoCK` an
// editable tick box.
void ListraGrade(TZOMPDBGridConsulta* g, const QString& campoCK = QStringLiteral("ENVIAR"));
// The columns from `primeira` on as wide as their titles and texts, again whenever the grid's rows
// are reloaded or added.
void ColunasAoConteudo(TZOMPDBGridConsulta* g, int primeira = 1);
// Draws the magnifier of a VISUALIZAR cell, from the grid's OnDrawColumnCell; false, drawing
// nothing, for any other cell.
bool DesenhaVisualizar(TZOMPDBGridConsulta* g, QPainter* p, const QRect& r, int coluna, const Field* campo,
                       const QStyleOptionViewItem& opt);
