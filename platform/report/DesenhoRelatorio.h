#pragma once
// Draws a report (Relatorio.h) on pages: the rows of the data set become band instances (groups
// broken on changes of their field, sums per group), which are laid out for the paint device and
// cut into pages under the page header and over the page footer. Used by the preview, the printer
// and the PDF export; the spreadsheet export reads the same band instances.
#include "platform/report/Relatorio.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace relatorio {

// One item of a band instance, evaluated against its row.
struct TValor {
    const TItem* item = nullptr;
    QString texto;                 // as printed
    std::optional<double> numero;  // amounts and other numbers, for the spreadsheet
};

// A band as printed once: its lines with their evaluated items.
struct TInstancia {
    const TBanda* banda = nullptr;
    std::vector<std::vector<TValor>> linhas;
};

// The band instances of a report over its data, in print order: the page header, the groups'
// headers and footers and the detail bands, the page footer (page numbers left empty). Fields of
// the page header and footer read the first row. The data set's cursor is put back where it was.
struct TConteudo {
    TInstancia cabecalho;
    std::vector<TInstancia> corpo;
    TInstancia rodape;
};
TConteudo Avalia(const TRelatorio& relatorio, DataSet* dados);

// The content laid out on the pages of one device (sized, paper and margins set by Prepara).
class TPaginacao {
public:
    TPaginacao(const TRelatorio& relatorio, const TConteudo& conteudo, QPagedPaintDevice& dispositivo);
    ~TPaginacao();
    TPaginacao(const TPaginacao&) = delete;
    TPaginacao& operator=(const TPaginacao&) = delete;

    int Paginas() const;
    // Paints page `pagina` (from 1) with the painter open on the device.
    void Pinta(QPainter& p, int pagina) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Paper and margins of the report on a device.
void Prepara(const TRelatorio& relatorio, QPagedPaintDevice& dispositivo);
// Lays out and paints every page on a device already prepared; the number of pages.
int Desenha(const TRelatorio& relatorio, const TConteudo& conteudo, QPagedPaintDevice& dispositivo);

} // namespace relatorio

// Writes the report as a PDF file (title, author as the creator, PDF/A-1b when asked). Throws
// std::runtime_error when the file cannot be written.
void ExportaPDF(const TRelatorio& relatorio, DataSet* dados, const QString& arquivo);
