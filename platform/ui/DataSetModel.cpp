/*
 * Presents a DataSet as a Qt table model from a cached copy of its rows. Recarrega maps model
 * columns to field indexes in m_colunas and reads the records into m_linhas; lookups of values and
 * row status are then answered from that cache without moving the data set's cursor. setData goes
 * the other way: it moves the cursor to the row, writes and posts the field, then refreshes the
 * cached row. Model rows count from 0 and RecNo from 1.
 */
#include "platform/ui/DataSetModel.h"

#include <QDate>
#include <QDateTime>

TDataSetModel::TDataSetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TDataSetModel::SetDataSet(DataSet* ds)
{
    m_ds = ds;
    Recarrega();
}

// Stores every field of the current record, shown or not, in field order. That is why Valor and
// ValorCampo can use a field index directly, and why ValorCampo also serves fields without a
// column.
TDataSetModel::Linha TDataSetModel::LeAtual()
{
    Linha l;
    const int n = m_ds->FieldCount();
    l.valores.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        l.valores.push_back(m_ds->Fields(i).Value());
    l.status = m_ds->RowUpdateStatus();
    return l;
}

void TDataSetModel::SetColunas(std::vector<Coluna> colunas)
{
    m_fixas = std::move(colunas);
    Recarrega();
}

// Rebuilds columns and rows inside one model reset, so each way out must reach endResetModel. A
// fixed column whose field is not found gets -1 and stays as an empty column, keeping m_colunas
// aligned with m_fixas.
void TDataSetModel::Recarrega()
{
    beginResetModel();
    m_colunas.clear();
    if (!m_ds || !m_ds->Active()) {
        m_colunas.assign(m_fixas.size(), -1); // fixed columns keep their titles
        m_linhas.clear();
        endResetModel();
        return;
    }
    if (m_fixas.empty()) {
        for (int i = 0; i < m_ds->FieldCount(); ++i)
            if (m_ds->Fields(i).Visible)
                m_colunas.push_back(i);
    } else {
        for (const Coluna& c : m_fixas) {
            const Field* f = m_ds->FindField(c.campo);
            m_colunas.push_back(f ? f->Index() : -1);
        }
    }
    // Reading all rows moves the cursor, so it is done only in Browse state. In other states just
    // the current record is read again and the other cached rows stay as they were.
    if (m_ds->State() == DataSetState::Browse) {
        m_linhas.clear();
        // Remembered before the scan, which ends at Eof, so that the cursor can go back to the
        // same record. Controls are disabled meanwhile so that they do not follow the scan.
        const int atual = m_ds->RecNo();
        m_ds->DisableControls();
        try {
            m_ds->First();
            while (!m_ds->Eof()) {
                m_linhas.push_back(LeAtual());
                m_ds->Next();
            }
            if (atual > 0)
                m_ds->SetRecNo(atual);
        } catch (...) {
            // Undoes DisableControls and ends the reset before passing the error on; otherwise
            // controls would stay disabled and views would wait inside an open reset.
            m_ds->EnableControls();
            endResetModel();
            throw;
        }
        m_ds->EnableControls();
    } else {
        const int r = m_ds->RecNo() - 1;
        if (r >= 0 && r < static_cast<int>(m_linhas.size()))
            m_linhas[static_cast<size_t>(r)] = LeAtual();
    }
    endResetModel();
}

// Replaces a single cached row, which spares views a full reset. This holds only while the cache
// matches the data set: with 10 rows cached and a RecordCount of 11, row positions may have
// shifted, so everything is reloaded.
void TDataSetModel::RecarregaLinhaAtual()
{
    if (!m_ds || !m_ds->Active())
        return;
    const int r = m_ds->RecNo() - 1;
    if (r < 0 || r >= static_cast<int>(m_linhas.size()) || static_cast<int>(m_linhas.size()) != m_ds->RecordCount()) {
        Recarrega();
        return;
    }
    m_linhas[static_cast<size_t>(r)] = LeAtual();
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// Null when the data set is closed, the column is out of range or it has no field (-1); callers
// must test for it.
Field* TDataSetModel::CampoDaColuna(int coluna) const
{
    if (!m_ds || !m_ds->Active() || coluna < 0 || coluna >= static_cast<int>(m_colunas.size())
        || m_colunas[static_cast<size_t>(coluna)] < 0)
        return nullptr;
    return &m_ds->Fields(m_colunas[static_cast<size_t>(coluna)]);
}

int TDataSetModel::ColunaDoCampo(const QString& nome) const
{
    for (int c = 0; c < static_cast<int>(m_colunas.size()); ++c)
        if (const Field* f = CampoDaColuna(c); f && f->FieldName().compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

UpdateStatus TDataSetModel::StatusLinha(int linha) const
{
    if (linha < 0 || linha >= static_cast<int>(m_linhas.size()))
        return UpdateStatus::Unmodified;
    return m_linhas[static_cast<size_t>(linha)].status;
}

// Goes from model column to field index to value: with m_colunas {0, 2}, column 1 reads
// valores[2]. A bad position or a column without a field gives an invalid QVariant.
QVariant TDataSetModel::Valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= static_cast<int>(m_linhas.size()) || coluna < 0
        || coluna >= static_cast<int>(m_colunas.size()))
        return QVariant();
    const auto& v = m_linhas[static_cast<size_t>(linha)].valores;
    const int f = m_colunas[static_cast<size_t>(coluna)];
    return f >= 0 && static_cast<size_t>(f) < v.size() ? v[static_cast<size_t>(f)] : QVariant();
}

QVariant TDataSetModel::ValorCampo(int linha, const QString& campo) const
{
    const Field* f = m_ds && m_ds->Active() ? m_ds->FindField(campo) : nullptr;
    if (!f || linha < 0 || linha >= static_cast<int>(m_linhas.size()))
        return QVariant();
    const auto& v = m_linhas[static_cast<size_t>(linha)].valores;
    return static_cast<size_t>(f->Index()) < v.size() ? v[static_cast<size_t>(f->Index())] : QVariant();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0; columnCount follows the same rule.
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_colunas.size());
}

QString TDataSetModel::Texto(const QVariant& v)
{
    // Tested first, so a null date shows as an empty cell.
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return dbvalue::toString(v);
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return Texto(Valor(index.row(), index.column()));
    // Editors get the typed value, not the display text.
    if (role == Qt::EditRole)
        return Valor(index.row(), index.column());
    return QVariant();
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (o == Qt::Vertical)
        return section + 1;
    // Fixed titles come from m_fixas and not from the field, so they show even while the data set
    // is closed.
    if (!m_fixas.empty())
        return section >= 0 && section < static_cast<int>(m_fixas.size()) ? m_fixas[static_cast<size_t>(section)].titulo
                                                                           : QVariant();
    Field* f = CampoDaColuna(section);
    if (!f)
        return QVariant();
    return f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    Field* f = CampoDaColuna(index.column());
    if (Editavel && f && !f->ReadOnly && !f->Def().calculated)
        fl |= Qt::ItemIsEditable;
    return fl;
}

// Writes one cell and posts it at once, so each accepted edit is a complete record update. The
// order matters: the cursor must be on the row before Edit, which acts on the current record, and
// the cached row is read again only after Post, to pick up the stored values and status.
bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_ds || !m_ds->Active())
        return false;
    Field* f = CampoDaColuna(index.column());
    if (!f)
        return false;
    if (m_ds->RecNo() != index.row() + 1)
        m_ds->SetRecNo(index.row() + 1);
    // A record already being edited or inserted is not put into edit again.
    if (m_ds->State() == DataSetState::Browse)
        m_ds->Edit();
    const QString texto = value.toString();
    // An emptied text cell is stored as null, not as an empty string.
    if (value.typeId() == QMetaType::QString && texto.isEmpty())
        f->Clear();
    else
        f->SetValue(value);
    m_ds->Post();
    RecarregaLinhaAtual();
    return true;
}
