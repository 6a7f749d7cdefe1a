#pragma once
// The check grids: TZOMPDBGridConsulta (read-only lists with a check column, striped rows, the
// current row highlighted and title sort on client datasets) and TZOMPDBGridUso (editable variant
// that shows pending changes in colour and moves to the next editable column on Enter).
#include "platform/ui/DataSetModel.h"
#include "platform/ui/ImageList.h"

#include <QColor>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <functional>

// The shared glyphs of the grids: ascending arrow, descending arrow, empty check box, ticked
// check box, empty radio button, chosen radio button (16 pixels each).
class QStyledItemDelegate;

// Paints a grid cell on `fundo` with `texto` as text colour, in place of the style's selection look.
void PintaCelula(const QStyledItemDelegate* d, QPainter* p, const QStyleOptionViewItem& option,
                 const QModelIndex& index, const QColor& fundo, const QColor& texto, bool riscado = false);

class TdmBPL {
public:
    enum Glyph { SetaAsc = 0, SetaDesc = 1, CheckVazio = 2, CheckMarcado = 3, RadioVazio = 4, RadioMarcado = 5 };
    static TdmBPL& Obtem();             // makes the module when none exists
    static bool Existe();
    static void Libera();                // a grid being destroyed releases it
    const TImageList& Imagens() const { return m_imagens; }

private:
    TdmBPL();
    TImageList m_imagens{16, 16};
};

class TZOMPDBGridBase : public QTableView {
    Q_OBJECT
public:
    explicit TZOMPDBGridBase(bool consulta, QWidget* parent = nullptr);
    ~TZOMPDBGridBase() override;

    void SetDataSet(DataSet* ds);
    DataSet* GetDataSet() const { return m_model->GetDataSet(); }
    TDataSetModel* Modelo() const { return m_model; }
    // Reads the dataset again (after changes made outside the grid).
    void Recarrega();

    QString CampoCK() const { return m_campoCK; }
    void SetCampoCK(const QString& campo) { m_campoCK = campo; viewport()->update(); }
    bool CheckBox() const { return m_checkBox; }
    void SetCheckBox(bool v) { m_checkBox = v; m_radio = !v; viewport()->update(); }
    bool RadioButton() const { return m_radio; }
    void SetRadioButton(bool v) { m_radio = v; m_checkBox = !v; viewport()->update(); }
    bool AutoCheck = false;
    bool CampoCKEditar = false;
    QColor CorImpar{247, 247, 239};
    QColor CorPar{239, 239, 230};
    QColor CorFoco{247, 222, 156};
    QColor CorLinha{247, 222, 156};

    // The owner's draw-cell event, after the standard drawing of a data cell.
    std::function<void(QPainter*, const QRect&, int coluna, Field*, const QStyleOptionViewItem&)> OnDrawColumnCell;

    // The owner's cell-click event, before the tick toggles; false abandons the click silently.
    std::function<bool(const QModelIndex&)> OnCellClick;

    // What a click on the cell does (also run after Tab, Enter, Page Up/Down, Up and Down).
    void ClicaCelula(const QModelIndex& index);
    bool Consulta() const { return m_consulta; }
    int ColunaCK() const;
    // The colour a data cell is painted with, by the rules of the grid.
    QColor CorDaCelula(const QModelIndex& index, bool selecionada) const;
    // Glyph position of the check column in a cell.
    static QPoint PosicaoGlyph(const QRect& celula);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    TDataSetModel* m_model;
    bool m_consulta;

private:
    QString m_campoCK;
    bool m_checkBox = false;
    bool m_radio = false;
    bool m_sincronizando = false;
};

class TZOMPDBGridConsulta : public TZOMPDBGridBase {
    Q_OBJECT
public:
    explicit TZOMPDBGridConsulta(QWidget* parent = nullptr);
    // Title click: sorts a client dataset by the column ("idx" + F + "Asc" / "Dec").
    void ClicaTitulo(int coluna);
    QString IndiceAtual() const { return m_indice; }   // "" when not sorted
    QString CampoOrdem() const { return m_campoOrdem; }
    bool OrdemDescendente() const { return m_indice.endsWith(QStringLiteral("Dec")); }
    QStringList IndexDefs() const { return m_defs; }

private:
    QString m_indice;
    QString m_campoOrdem;
    QStringList m_defs;
};

class TZOMPDBGridUso : public TZOMPDBGridBase {
    Q_OBJECT
public:
    explicit TZOMPDBGridUso(QWidget* parent = nullptr);
    // Pending-change colour of a row: blue modified, green inserted, red deleted; invalid none.
    QColor CorStatus(int linha) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// Title bar of the grids: gradient, white text; the sorted column green with its arrow.
class TCabecalhoGrid : public QHeaderView {
    Q_OBJECT
public:
    explicit TCabecalhoGrid(TZOMPDBGridBase* grid);

protected:
    void paintSection(QPainter* p, const QRect& r, int logicalIndex) const override;

private:
    TZOMPDBGridBase* m_grid;
};
