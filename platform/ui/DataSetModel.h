#pragma once
// A Qt table model over a DataSet: one row per visible record, one column per visible field, or
// the columns set by SetColunas (field and title each; a field the dataset lacks shows blank).
// The model keeps a copy of the values read with the cursor (AfterScroll held back meanwhile);
// whoever changes the dataset outside the views calls Recarrega().
#include "platform/db/DataSet.h"

#include <QAbstractTableModel>
#include <vector>

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);

    void SetDataSet(DataSet* ds);
    DataSet* GetDataSet() const { return m_ds; }
    bool Editavel = false;

    struct Coluna {
        QString campo;
        QString titulo;
    };
    // Fixed columns in this order; an empty list shows every visible field under its label.
    void SetColunas(std::vector<Coluna> colunas);

    // Reads every row again (the current row only while the dataset is editing).
    void Recarrega();
    void RecarregaLinhaAtual();
    Field* CampoDaColuna(int coluna) const;
    int ColunaDoCampo(const QString& nome) const;
    UpdateStatus StatusLinha(int linha) const;
    QVariant Valor(int linha, int coluna) const;
    // A field's value in a row as last read, shown in a column or not (null when absent).
    QVariant ValorCampo(int linha, const QString& campo) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    static QString Texto(const QVariant& v);

private:
    struct Linha {
        std::vector<QVariant> valores; // all fields, in field order
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    Linha LeAtual();
    DataSet* m_ds = nullptr;
    std::vector<int> m_colunas;        // field index of each column (-1: the dataset lacks it)
    std::vector<Coluna> m_fixas;
    std::vector<Linha> m_linhas;
};
