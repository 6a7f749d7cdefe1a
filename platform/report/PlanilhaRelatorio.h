#pragma once
// The spreadsheet export of a report: its texts, one sheet row per printed line (the page header
// once at the top, the page footer once at the end, without page numbers), one column per position
// at which the report's items start; amounts as numbers in the form #,##0.00, memos as one cell.
// Lines, frames and page breaks are not exported.
#include "platform/report/Relatorio.h"

// Writes the XLSX file (title and author in its properties). Throws std::runtime_error when the
// file cannot be written.
void ExportaXLSX(const TRelatorio& relatorio, DataSet* dados, const QString& arquivo);
