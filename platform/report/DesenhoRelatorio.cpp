/*
 * Turns a report description and a data set into painted pages. Avalia walks the rows and yields a
 * TConteudo: header, footer and a flat list of band instances with their texts already formatted.
 * TPaginacao measures those instances for one device, wraps memos and assigns blocks, or parts of
 * them, to pages; Pinta then draws the page asked for. Prepara must set the page before TPaginacao
 * reads its size, as ExportaPDF does ahead of Desenha. Contents and layout keep pointers into the
 * report, so it must outlive both.
 */
#include "platform/report/DesenhoRelatorio.h"

#include "platform/db/DataSet.h"
#include "platform/db/Value.h"
#include "platform/rtl/Decimal.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <map>
#include <stdexcept>

namespace relatorio {

namespace {

// ---------------------------------------------------------------------------------------------
// Evaluation

std::optional<double> numeroDe(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return dbvalue::isDecimal(v) ? std::optional<double>(v.value<Decimal>().toDouble()) : std::nullopt;
    }
}

class Avaliador {
public:
    Avaliador(const TRelatorio& r, DataSet* dados) : m_rel(r), m_dados(dados) {}

    // One TValor comes out for each item and one vector for each line, even with nothing to show,
    // because Posiciona matches lines to the band by index. With comLinha false the fields stay
    // blank and the data set is not touched, so it may be null.
    TInstancia Instancia(const TBanda& banda, bool comLinha, const std::map<QString, Decimal>* somas = nullptr)
    {
        TInstancia inst;
        inst.banda = &banda;
        for (const TLinha& linha : banda.linhas) {
            std::vector<TValor> valores;
            for (const TItem& item : linha.itens) {
                TValor v;
                v.item = &item;
                switch (item.tipo) {
                case TItem::Tipo::Texto:
                    v.texto = item.valor;
                    break;
                // The number is known only when painting; PintaTrecho puts it in place of this
                // empty text.
                case TItem::Tipo::Pagina:
                    break;
                case TItem::Tipo::Campo:
                    if (comLinha && (!item.opcional || m_dados->FindField(item.valor))) {
                        const QVariant valor = m_dados->FieldByName(item.valor).Value();
                        v.texto = FormataValor(valor, item.formato);
                        if (item.formato != TFormato::Data)
                            v.numero = numeroDe(valor);
                    }
                    break;
                case TItem::Tipo::Soma: {
                    Decimal total;
                    if (somas) {
                        // Sums are keyed by upper-case field name, so the item's letter case does
                        // not matter. Without an entry, or without sums at all, the default
                        // Decimal is shown.
                        const auto it = somas->find(item.valor.toUpper());
                        if (it != somas->end())
                            total = it->second;
                    }
                    v.texto = FormataValor(QVariant::fromValue(total), item.formato);
                    v.numero = total.toDouble();
                    break;
                }
                }
                valores.push_back(std::move(v));
            }
            inst.linhas.push_back(std::move(valores));
        }
        return inst;
    }

    TConteudo Avalia()
    {
        TConteudo c;
        const bool comDados = m_dados && m_dados->Active() && !m_dados->IsEmpty();
        if (comDados)
            m_dados->First();
        // Header and footer are evaluated once, on the first row, and repeat on the pages with the
        // same texts; only page numbers differ.
        c.cabecalho = Instancia(m_rel.cabecalho, comDados);
        c.rodape = Instancia(m_rel.rodape, comDados);
        if (!comDados)
            return c;

        const int n = static_cast<int>(m_rel.grupos.size());
        std::vector<QVariant> atuais(n);
        // Sums of each group level, by field name.
        std::vector<std::map<QString, Decimal>> somas(n);
        std::vector<std::vector<QString>> camposSoma(n);
        for (int g = 0; g < n; ++g)
            for (const TLinha& l : m_rel.grupos[g].rodape.linhas)
                for (const TItem& i : l.itens)
                    if (i.tipo == TItem::Tipo::Soma)
                        camposSoma[g].push_back(i.valor.toUpper());

        // For each row the loop finds the outermost broken level, closes old groups from the
        // inside out, opens new ones from the outside in, adds the row to the sums and emits the
        // detail. With three groups and a change at level 1, footers 2 and 1 come out, then
        // headers 1 and 2, while group 0 goes on summing.
        bool primeira = true;
        for (m_dados->First(); !m_dados->Eof(); m_dados->Next()) {
            // The outermost group whose value changed: it and every inner group break.
            int quebra = primeira ? 0 : n;
            for (int g = 0; g < n && quebra == n; ++g) {
                const QVariant v = m_dados->FieldByName(m_rel.grupos[g].campo).Value();
                // n means no break, and the search stops at the first difference. The first row
                // starts from 0 instead, so atuais is not compared before it is filled.
                if (dbvalue::compare(v, atuais[g]) != 0)
                    quebra = g;
            }
            if (!primeira && quebra < n) {
                // Footer fields must show the last row of the group that ends, so the cursor steps
                // back for them and then returns.
                m_dados->Prior();
                for (int g = n - 1; g >= quebra; --g)
                    c.corpo.push_back(Instancia(m_rel.grupos[g].rodape, true, &somas[g]));
                m_dados->Next();
            }
            for (int g = quebra; g < n; ++g) {
                atuais[g] = m_dados->FieldByName(m_rel.grupos[g].campo).Value();
                // Cleared only after the footer has taken the totals. An inner group restarts even
                // when its own value is unchanged, because an outer one broke.
                somas[g].clear();
                c.corpo.push_back(Instancia(m_rel.grupos[g].cabecalho, true));
            }
            // Each row is added to every level directly, so an outer total does not depend on
            // inner ones. Null values are skipped: 10, null and 5 give 15.
            for (int g = 0; g < n; ++g)
                for (const QString& campo : camposSoma[g]) {
                    const QVariant v = m_dados->FieldByName(campo).Value();
                    if (!v.isNull())
                        somas[g][campo] = somas[g][campo] + dbvalue::toDecimal(v, 4);
                }
            c.corpo.push_back(Instancia(m_rel.detalhe, true));
            primeira = false;
        }
        // The loop ends past the last row; Last() returns to it for the closing footers. At least
        // one row was read, so all levels are open.
        m_dados->Last();
        for (int g = n - 1; g >= 0; --g)
            c.corpo.push_back(Instancia(m_rel.grupos[g].rodape, true, &somas[g]));
        return c;
    }

private:
    const TRelatorio& m_rel;
    DataSet* m_dados;
};

} // namespace

TConteudo Avalia(const TRelatorio& relatorio, DataSet* dados)
{
    if (!dados || !dados->Active())
        return Avaliador(relatorio, nullptr).Avalia();
    const int posicao = dados->RecNo();
    dados->DisableControls();
    // The destructor puts the cursor back and enables the controls even when the evaluation
    // throws. The row is restored first, so the controls are not enabled while the cursor still
    // stands elsewhere.
    struct Restaura {
        DataSet* d;
        int pos;
        ~Restaura()
        {
            if (pos > 0)
                d->SetRecNo(pos);
            d->EnableControls();
        }
    } restaura{dados, posicao};
    return Avaliador(relatorio, dados).Avalia();
}

// ---------------------------------------------------------------------------------------------
// Layout

namespace {

// One cell of a printed line: x and w are device pixels from the left edge of the printable area,
// and a memo's texto is one piece, already wrapped.
struct ItemPosto {
    double x = 0;
    double w = 0;
    QString texto;
    const TItem* item = nullptr;
};

// One printed line. A report line becomes several of these when a memo wraps; a rule has height
// but no cells.
struct LinhaPosta {
    double h = 0;
    std::vector<ItemPosto> itens;
    bool regra = false;
};

struct Bloco {
    const TBanda* banda = nullptr;
    std::vector<LinhaPosta> linhas;
    bool divisivel = false;
};

// A part of a block on a page.
struct Trecho {
    // Points into Impl::corpo, which must not change once Pagina has run.
    const Bloco* bloco;
    int de;
    int ate; // one past the last line
    double y;
    bool primeiro;
    bool ultimo;
};

QFont fonte(double pontos, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// The lines of a text wrapped to a width; empty lines kept.
QStringList quebra(const QString& texto, const QFont& f, double largura, QPaintDevice* dispositivo)
{
    // Line ends are unified first, so "a\r\n\r\nb" gives three lines, the middle one empty. An
    // empty text gives one empty line.
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList linhas;
    for (const QString& paragrafo : t.split(u'\n')) {
        if (paragrafo.isEmpty()) {
            linhas.append(QString());
            continue;
        }
        QTextLayout layout(paragrafo, f, dispositivo);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(largura);
            linhas.append(paragrafo.mid(l.textStart(), l.textLength()));
        }
        layout.endLayout();
    }
    return linhas;
}

} // namespace

struct TPaginacao::Impl {
    const TRelatorio& rel;
    QPagedPaintDevice& disp;
    double mm = 1; // device pixels per millimetre
    double largura = 0;
    double altura = 0;
    double folga = 0; // inner space of frames and rules
    Bloco cabecalho;
    Bloco rodape;
    std::vector<Bloco> corpo;
    std::vector<std::vector<Trecho>> paginas;

    Impl(const TRelatorio& r, QPagedPaintDevice& d) : rel(r), disp(d) {}

    // Needs mm, largura and folga already set. A memo spreads its pieces down the printed lines
    // while other items stay on the first: a date beside a memo of three pieces gives three lines,
    // with the date only on the first.
    Bloco Posiciona(const TInstancia& inst)
    {
        Bloco b;
        b.banda = inst.banda;
        const double pontos = inst.banda->tamanhoFonte;
        const QFontMetricsF metricas(fonte(pontos, false), &disp);
        const double h = metricas.height() * 1.15;
        for (std::size_t l = 0; l < inst.linhas.size(); ++l) {
            if (inst.banda->linhas[static_cast<qsizetype>(l)].regra) {
                b.linhas.push_back(LinhaPosta{folga, {}, true});
                continue;
            }
            const std::vector<TValor>& valores = inst.linhas[l];
            std::vector<LinhaPosta> fisicas(1);
            fisicas[0].h = h;
            double x = 0;
            for (const TValor& v : valores) {
                // A width of 0 or less takes what is left of the line: with 2000 pixels and x at
                // 1500, that is 500; past the right edge it is 0.
                const double w = v.item->largura > 0 ? v.item->largura * mm : std::max(0.0, largura - x);
                if (v.item->memo) {
                    b.divisivel = true;
                    const QStringList partes = quebra(v.texto, fonte(pontos, v.item->negrito), w, &disp);
                    for (int k = 0; k < partes.size(); ++k) {
                        if (k >= static_cast<int>(fisicas.size()))
                            fisicas.push_back(LinhaPosta{h, {}, false});
                        fisicas[k].itens.push_back(ItemPosto{x, w, partes[k], v.item});
                    }
                } else {
                    fisicas[0].itens.push_back(ItemPosto{x, w, v.texto, v.item});
                }
                x += w;
            }
            for (LinhaPosta& f : fisicas)
                b.linhas.push_back(std::move(f));
        }
        return b;
    }

    // Height beyond the lines themselves. PintaTrecho advances y by matching amounts; if one
    // changes the other must follow, or blocks overlap or leave gaps.
    double Extra(const Bloco& b, bool primeiro, bool ultimo) const
    {
        double e = 0;
        if (b.banda->moldura)
            e += 2 * folga;
        if (b.banda->linhaAcima && primeiro)
            e += folga;
        if (b.banda->linhaAbaixo && ultimo)
            e += folga;
        return e;
    }

    // Without a frame, three lines with rules above and below, split after the second, take two
    // lines plus folga, then one line plus folga.
    double Altura(const Bloco& b, int de, int ate) const
    {
        double h = 0;
        for (int i = de; i < ate; ++i)
            h += b.linhas[i].h;
        return h + Extra(b, de == 0, ate == static_cast<int>(b.linhas.size()));
    }

    // Fills pages from the header's bottom to the footer's top. A block that fits goes whole;
    // otherwise a divisible one is cut after the last line that fits and goes on at the next page.
    // With room for 2 of its 5 lines, and for 10 on an empty page, the parts are 0 to 2 and 2 to
    // 5.
    void Pagina()
    {
        const double topo = Altura(cabecalho, 0, static_cast<int>(cabecalho.linhas.size()));
        const double base = altura - Altura(rodape, 0, static_cast<int>(rodape.linhas.size()));
        paginas.emplace_back();
        double y = topo;
        for (const Bloco& b : corpo) {
            const int total = static_cast<int>(b.linhas.size());
            if (total == 0 && Extra(b, true, true) == 0)
                continue;
            int de = 0;
            // Lets a block without lines, but with a rule or frame, be placed exactly once.
            bool posto = false;
            while (!posto || de < total) {
                int ate = total;
                if (y + Altura(b, de, ate) > base) {
                    ate = de;
                    if (b.divisivel)
                        while (ate < total && y + Altura(b, de, ate + 1) <= base)
                            ++ate;
                    // Nothing fits here: a new page, unless the page is empty (then it goes anyway).
                    if (ate == de) {
                        // A new page is opened only if this one already holds something; otherwise
                        // the loop would add empty pages without end.
                        if (y > topo) {
                            paginas.emplace_back();
                            y = topo;
                            continue;
                        }
                        // Progress is forced here: one line of a divisible block, or the whole of
                        // another, is placed even if it passes the limit.
                        ate = b.divisivel ? de + 1 : total;
                    }
                }
                paginas.back().push_back(Trecho{&b, de, ate, y, de == 0, ate == total});
                y += Altura(b, de, ate);
                de = ate;
                posto = true;
                if (de < total) {
                    paginas.emplace_back();
                    y = topo;
                }
            }
        }
    }

    void PintaTrecho(QPainter& p, const Bloco& b, int de, int ate, double y, bool primeiro, bool ultimo,
                     int pagina) const
    {
        if (b.banda->linhaAcima && primeiro) {
            p.drawLine(QPointF(0, y), QPointF(largura, y));
            y += folga;
        }
        const double topoMoldura = y;
        if (b.banda->moldura)
            y += folga;
        for (int i = de; i < ate; ++i) {
            const LinhaPosta& l = b.linhas[i];
            if (l.regra)
                p.drawLine(QPointF(0, y + l.h / 2), QPointF(largura, y + l.h / 2));
            for (const ItemPosto& it : l.itens) {
                p.setFont(fonte(b.banda->tamanhoFonte, it.item->negrito));
                const QString texto = it.item->tipo == TItem::Tipo::Pagina ? QString::number(pagina) : it.texto;
                const double margemTexto = 0.5 * mm;
                const QRectF r(it.x + margemTexto, y, std::max(0.0, it.w - 2 * margemTexto), l.h);
                p.drawText(r, static_cast<int>(it.item->alinhamento | Qt::AlignVCenter | Qt::TextSingleLine), texto);
            }
            y += l.h;
        }
        if (b.banda->moldura) {
            y += folga;
            p.drawRect(QRectF(0, topoMoldura, largura, y - topoMoldura));
        }
        if (b.banda->linhaAbaixo && ultimo)
            p.drawLine(QPointF(0, y + folga / 2), QPointF(largura, y + folga / 2));
    }
};

TPaginacao::TPaginacao(const TRelatorio& relatorio, const TConteudo& conteudo, QPagedPaintDevice& dispositivo)
    : d(std::make_unique<Impl>(relatorio, dispositivo))
{
    // These measures must be set before Posiciona uses them, and header and footer placed before
    // Pagina subtracts their heights. At 300 dpi a millimetre is 300 / 25.4 = 11.81 pixels.
    d->mm = dispositivo.logicalDpiX() / 25.4;
    d->largura = dispositivo.width();
    d->altura = dispositivo.height();
    d->folga = 1.0 * d->mm;
    d->cabecalho = d->Posiciona(conteudo.cabecalho);
    d->rodape = d->Posiciona(conteudo.rodape);
    for (const TInstancia& inst : conteudo.corpo)
        d->corpo.push_back(d->Posiciona(inst));
    d->Pagina();
}

TPaginacao::~TPaginacao() = default;

int TPaginacao::Paginas() const
{
    return static_cast<int>(d->paginas.size());
}

void TPaginacao::Pinta(QPainter& p, int pagina) const
{
    if (pagina < 1 || pagina > Paginas())
        return;
    p.save();
    QPen caneta(Qt::black);
    caneta.setWidthF(0.2 * d->mm);
    p.setPen(caneta);
    p.setBrush(Qt::NoBrush);
    const int nCab = static_cast<int>(d->cabecalho.linhas.size());
    const int nRod = static_cast<int>(d->rodape.linhas.size());
    d->PintaTrecho(p, d->cabecalho, 0, nCab, 0, true, true, pagina);
    for (const Trecho& t : d->paginas[pagina - 1])
        d->PintaTrecho(p, *t.bloco, t.de, t.ate, t.y, t.primeiro, t.ultimo, pagina);
    // The footer starts at altura less its own height, the same value Pagina took as the limit of
    // the body.
    d->PintaTrecho(p, d->rodape, 0, nRod, d->altura - d->Altura(d->rodape, 0, nRod), true, true, pagina);
    p.restore();
}

void Prepara(const TRelatorio& relatorio, QPagedPaintDevice& dispositivo)
{
    dispositivo.setPageSize(QPageSize(relatorio.papel == TPapel::Carta ? QPageSize::Letter : QPageSize::A4));
    dispositivo.setPageOrientation(QPageLayout::Portrait);
    dispositivo.setPageMargins(QMarginsF(relatorio.margem, relatorio.margem, relatorio.margem, relatorio.margem),
                               QPageLayout::Millimeter);
}

int Desenha(const TRelatorio& relatorio, const TConteudo& conteudo, QPagedPaintDevice& dispositivo)
{
    TPaginacao paginacao(relatorio, conteudo, dispositivo);
    QPainter p;
    if (!p.begin(&dispositivo))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    // The painter starts on the first page, so newPage comes only before later ones. Pagina makes
    // at least one page, so an empty body still prints header and footer.
    for (int i = 1; i <= paginacao.Paginas(); ++i) {
        if (i > 1)
            dispositivo.newPage();
        paginacao.Pinta(p, i);
    }
    if (!p.end())
        throw std::runtime_error("Não foi possível concluir a impressão do relatório.");
    return paginacao.Paginas();
}

} // namespace relatorio

void ExportaPDF(const TRelatorio& relatorio, DataSet* dados, const QString& arquivo)
{
    // Evaluated outside the try, so an error from the data set leaves as it was thrown; a
    // runtime_error from the drawing is replaced by one that names the file.
    const relatorio::TConteudo conteudo = relatorio::Avalia(relatorio, dados);
    QPdfWriter pdf(arquivo);
    pdf.setResolution(300);
    pdf.setTitle(relatorio.titulo);
    pdf.setCreator(relatorio.autor);
    if (relatorio.pdfA)
        pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    relatorio::Prepara(relatorio, pdf);
    try {
        relatorio::Desenha(relatorio, conteudo, pdf);
    } catch (const std::runtime_error&) {
        throw std::runtime_error(("Não foi possível gravar o arquivo " + arquivo).toStdString());
    }
}
