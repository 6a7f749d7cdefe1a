/*
 * Writes a report to an XLSX sheet in two passes over the same band instances. The first gathers
 * the start positions of the items in the page header, body and page footer and numbers them left
 * to right as sheet columns; the second puts the items of a line into those columns, adding up
 * widths in the same way. Both passes must make their keys through posicao, or an item would miss
 * its column. Sheet and formats belong to the workbook, which stays open until workbook_close.
 */
#include "platform/report/PlanilhaRelatorio.h"

#include "platform/report/DesenhoRelatorio.h"

#include <xlsxwriter.h>

#include <QByteArray>

#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// Start positions of items in tenths of a millimetre.
int posicao(double mm)
{
    // Sums of double widths can differ in their last bits, so whole tenths serve as map keys: 20
    // mm plus 25 mm gives 450 in whichever line it occurs.
    return static_cast<int>(std::lround(mm * 10));
}

template <class F>
void paraCadaItem(const relatorio::TInstancia& inst, F&& f)
{
    for (const auto& linha : inst.linhas) {
        double x = 0;
        for (const relatorio::TValor& v : linha) {
            f(linha, v, posicao(x));
            x += v.item->largura;
        }
    }
}

} // namespace

void ExportaXLSX(const TRelatorio& relatorio, DataSet* dados, const QString& arquivo)
{
    const relatorio::TConteudo conteudo = relatorio::Avalia(relatorio, dados);
    std::vector<const relatorio::TInstancia*> instancias{&conteudo.cabecalho};
    for (const relatorio::TInstancia& i : conteudo.corpo)
        instancias.push_back(&i);
    instancias.push_back(&conteudo.rodape);

    // One column per distinct start position, with the widest width seen there.
    std::map<int, double> colunas;
    for (const relatorio::TInstancia* inst : instancias)
        paraCadaItem(*inst, [&colunas](const auto&, const relatorio::TValor& v, int x) {
            // A new position starts at 0, so it keeps width 0 when just items that take the rest
            // of the line start there.
            double& w = colunas[x];
            w = std::max(w, v.item->largura);
        });
    // The map runs in ascending order and the size is taken before the insertion: starts 0, 200
    // and 450 become columns 0, 1 and 2.
    std::map<int, int> indice;
    for (const auto& [x, w] : colunas)
        indice.emplace(x, static_cast<int>(indice.size()));

    const QByteArray caminho = arquivo.toUtf8();
    lxw_workbook* livro = workbook_new(caminho.constData());
    if (!livro)
        throw std::runtime_error(("Não foi possível gravar o arquivo " + arquivo).toStdString());
    const QByteArray titulo = relatorio.titulo.toUtf8();
    const QByteArray autor = relatorio.autor.toUtf8();
    lxw_doc_properties propriedades{};
    propriedades.title = const_cast<char*>(titulo.constData());
    propriedades.author = const_cast<char*>(autor.constData());
    workbook_set_properties(livro, &propriedades);
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    lxw_format* valor = workbook_add_format(livro);
    format_set_num_format(valor, "#,##0.00;-#,##0.00");
    lxw_format* valorNegrito = workbook_add_format(livro);
    format_set_num_format(valorNegrito, "#,##0.00;-#,##0.00");
    format_set_bold(valorNegrito);
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* memo = workbook_add_format(livro);
    format_set_text_wrap(memo);

    // A 44 mm column gets width 20 in the sheet's character units; a column of unknown width (0)
    // gets 30.
    for (const auto& [x, w] : colunas)
        worksheet_set_column(folha, indice[x], indice[x], w > 0 ? w / 2.2 : 30, nullptr);

    lxw_row_t linha = 0;
    for (const relatorio::TInstancia* inst : instancias) {
        for (const auto& valores : inst->linhas) {
            double x = 0;
            bool escreveu = false;
            for (const relatorio::TValor& v : valores) {
                const lxw_col_t coluna = static_cast<lxw_col_t>(indice[posicao(x)]);
                // Advances before the skip below, so that an empty item or a page number still
                // keeps its place and the items after it stay in their columns.
                x += v.item->largura;
                if (v.item->tipo == TItem::Tipo::Pagina || (v.texto.isEmpty() && !v.numero))
                    continue;
                escreveu = true;
                if (v.numero && v.item->formato == TFormato::Valor) {
                    worksheet_write_number(folha, linha, coluna, *v.numero, v.item->negrito ? valorNegrito : valor);
                } else if (v.numero && v.item->formato == TFormato::Texto
                           && v.texto == QString::number(static_cast<qint64>(*v.numero))) {
                    // Stored as a number when the text is exactly the integer's digits, as with
                    // 120; "007" or "12.5" stays text, so that its look is kept.
                    worksheet_write_number(folha, linha, coluna, *v.numero, v.item->negrito ? negrito : nullptr);
                } else {
                    QString t = v.texto;
                    // Pairs go first; otherwise the single \r replacement would turn \r\n into two
                    // line breaks.
                    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                    t.replace(u'\r', u'\n');
                    const QByteArray texto = t.toUtf8();
                    worksheet_write_string(folha, linha, coluna, texto.constData(),
                                           v.item->memo ? memo : v.item->negrito ? negrito : nullptr);
                }
            }
            // A line whose items are all empty still takes a row, while a line without items takes
            // none.
            if (escreveu || !valores.empty())
                ++linha;
        }
    }
    // The file is written here and the workbook freed, on failure too, so livro must not be used
    // afterwards.
    const lxw_error erro = workbook_close(livro);
    if (erro != LXW_NO_ERROR)
        throw std::runtime_error(("Não foi possível gravar o arquivo " + arquivo + ": " + lxw_strerror(erro)).toStdString());
}
