#pragma once
// Reading a worksheet of an old Excel workbook (".xls", BIFF 5 to 8) into memory, cell by cell as
// text: texts as they stand, whole numbers without decimals, other numbers with "." and up to 15
// significant digits, dates as dd/MM/yyyy, times as hh:mm:ss, empty cells as "". Rows and columns
// count from 1, as a spreadsheet shows them. The workbook is read once, at Abre; nothing stays open.
#include <QString>
#include <stdexcept>
#include <vector>

class PlanilhaErro : public std::runtime_error {
public:
    explicit PlanilhaErro(const QString& texto) : std::runtime_error(texto.toStdString()), Texto(texto) {}
    QString Texto;
};

// A cell's text without the blanks and control characters at both ends.
QString AparaCelula(const QString& texto);

class Planilha {
public:
    // Reads worksheet `folha` (0: the first) of the workbook. Throws PlanilhaErro naming the file
    // when it cannot be opened, is not a workbook, is password-protected or lacks that sheet.
    static Planilha AbreXls(const QString& caminho, int folha = 0);

    int Linhas() const { return m_linhas; }   // last used row (0 when the sheet is empty)
    int Colunas() const { return m_colunas; } // last used column
    // The cell as text; "" outside the used range.
    QString Texto(int linha, int coluna) const;

private:
    int m_linhas = 0;
    int m_colunas = 0;
    std::vector<QString> m_celulas; // row-major, m_linhas * m_colunas
};
