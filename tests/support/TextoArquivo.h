#pragma once
// Reading what a report wrote, for tests: the text of a PDF (pdftotext of poppler-utils, layout
// kept, pages separated by form feeds), its page count, and a member of an XLSX file (unzip).
#include <QByteArray>
#include <QString>
#include <QStringList>

// The PDF's text (ligatures such as "fi" read as their letters); "ERRO: ..." when pdftotext fails.
QString TextoPDF(const QString& arquivo);
// The lines of the PDF's text with the blanks of each line collapsed to one; empty lines dropped.
QStringList LinhasPDF(const QString& arquivo);
// The same for a text.
QStringList LinhasTexto(const QString& texto);
// Pages of the PDF (form feeds of its text); -1 when it cannot be read.
int PaginasPDF(const QString& arquivo);
// A file inside a zip archive ("xl/sharedStrings.xml"); empty when absent.
QByteArray MembroZip(const QString& arquivo, const QString& membro);
