#pragma once
// A printed report as data: paper, page header and footer bands, groups with their header and
// footer bands (sums), the detail band repeated per row of a data set, and the settings of the
// preview and of the PDF and spreadsheet exports. Domain code describes its report with these
// types (Qt Core only) and hands it to Imprime; the report engine (platform/report/MotorRelatorio.h,
// installed by the program's start-up) draws it on the preview, a printer, a PDF or a spreadsheet.
//
// A band is a list of lines; a line is a list of items laid out left to right, each with a width
// in millimetres (0: the rest of the line). An item is a fixed text, a field of the current row, a
// sum of a field over the current group, or the page number. A memo item holds a whole text that
// is wrapped to its width and makes its band grow (empty lines kept); such a band may continue on
// the next page. Every other band is kept on one page. A line may also be a rule across the page.
//
// Example (a listing of commitments grouped by entity, with the group's total):
//     TRelatorio r;
//     r.papel = TPapel::A4;
//     r.cabecalho.Linha({Texto("Listagem dos Empenhos").Negrito()});
//     TGrupo g;
//     g.campo = "EMPRESA";
//     g.cabecalho.Linha({Texto("Entidade:", 20), Campo("EMPRESANOME").Negrito()});
//     g.rodape.Linha({Texto("Total:", 30), Soma("VADEM", 30)});
//     r.grupos.append(g);
//     r.detalhe.Linha({Campo("NEMPG", 20), Campo("DATAE", 25).Formato(TFormato::Data),
//                      Campo("VADEM", 30).Formato(TFormato::Valor).Alinha(Qt::AlignRight)});
//     r.rodape.linhaAcima = true;
//     r.rodape.Linha({Texto("Velmorask"), NumeroPagina(30).Alinha(Qt::AlignRight)});
//     Imprime(r, &dataSet);
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

class DataSet;
class Decimal;

enum class TPapel { A4, Carta };

enum class TFormato {
    Texto, // the value's text (dates dd/mm/yyyy)
    Valor, // an amount "#,0.00;-#,0.00" in the pt-BR form: 1.234,50 and -1.234,50
    Data   // dd/mm/yyyy; empty for no date and for the zero date 30/12/1899
};

struct TItem {
    enum class Tipo { Texto, Campo, Soma, Pagina };
    Tipo tipo = Tipo::Texto;
    QString valor;      // the text (Texto) or the field's name (Campo, Soma)
    double largura = 0; // millimetres; 0: the rest of the line
    TFormato formato = TFormato::Texto;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    bool negrito = false;
    bool memo = false;
    bool opcional = false; // a field the data set may lack (then nothing is printed); else it must have it

    TItem& Negrito()
    {
        negrito = true;
        return *this;
    }
    TItem& Alinha(Qt::Alignment a)
    {
        alinhamento = a;
        return *this;
    }
    TItem& Formato(TFormato f)
    {
        formato = f;
        return *this;
    }
    // The whole text wrapped to the item's width; the band grows with it.
    TItem& Memo()
    {
        memo = true;
        return *this;
    }
    TItem& Opcional()
    {
        opcional = true;
        return *this;
    }
};

TItem Texto(const QString& texto, double largura = 0);
TItem Campo(const QString& campo, double largura = 0);
// The sum of a field over the rows of the group whose footer shows it (an amount by default).
TItem Soma(const QString& campo, double largura = 0);
TItem NumeroPagina(double largura = 0);

struct TLinha {
    QList<TItem> itens;
    bool regra = false; // a rule across the page instead of items
};

struct TBanda {
    QList<TLinha> linhas;
    bool moldura = false;     // a frame around the band
    bool linhaAcima = false;  // a rule over the band
    bool linhaAbaixo = false; // a rule under the band
    double tamanhoFonte = 9;  // points

    TBanda& Linha(std::initializer_list<TItem> itens)
    {
        linhas.append(TLinha{QList<TItem>(itens), false});
        return *this;
    }
    // A rule across the page between two lines of the band.
    TBanda& Regra()
    {
        linhas.append(TLinha{{}, true});
        return *this;
    }
    bool Vazia() const { return linhas.isEmpty() && !linhaAcima && !linhaAbaixo; }
};

// Rows of equal, consecutive values of `campo` make one group: its header before the first row,
// its footer (with the group's sums) after the last one.
struct TGrupo {
    QString campo;
    TBanda cabecalho;
    TBanda rodape;
};

struct TRelatorio {
    QString nome;   // the report's name (file name offered by the exports)
    QString titulo; // the document title of the PDF and of the spreadsheet
    TPapel papel = TPapel::A4;
    double margem = 10; // millimetres, on every side
    TBanda cabecalho;   // on top of every page
    QList<TGrupo> grupos; // outermost first
    TBanda detalhe;     // once per row
    TBanda rodape;      // at the foot of every page

    // Exports and preview. The preview shows the pages one under the other at the given zoom and
    // offers printing and the export to PDF (the default) and, when exportaPlanilha, to a spreadsheet.
    int zoom = 100;
    QString autor;              // author of the exported files
    bool pdfA = false;          // PDF/A-1b
    bool exportaPlanilha = false;
    QString aplicacaoPlanilha;  // application named in the spreadsheet's properties
    bool abreAposExportar = false;
};

// The text of a value in a format (amounts exactly from a Decimal; a double through its 15
// significant digits).
QString FormataValor(const QVariant& valor, TFormato formato);

// The report engine: draws a report over the rows of a data set (none, or no rows: the page header
// and footer alone, a blank report). Installed once by the program's start-up; tests install their
// own. Imprime throws std::logic_error when none is installed.
using TMotorRelatorio = std::function<void(const TRelatorio& relatorio, DataSet* dados)>;
void InstalaMotorRelatorio(TMotorRelatorio motor);
bool MotorRelatorioInstalado();
void Imprime(const TRelatorio& relatorio, DataSet* dados);
