/*
 * Paints a progress gauge in an off-screen image and copies it inside the border, bevel and
 * margin. Setters that change the geometry go through Muda, which fits the widget's size before
 * asking for a paint; the colour and range setters just ask for the paint, while SetProgress
 * paints at once. Sizing and painting both take their measures from Frame and LarguraCaixa, so a
 * change to either moves both. The setters for the two limits keep the minimum below the maximum
 * and the progress between them.
 */
#include "platform/ui/EvGauge.h"

#include "platform/ui/Controles.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

TEvGauge::TEvGauge(QWidget* parent)
    : QWidget(parent)
    , m_color(QApplication::palette().color(QPalette::Button))
{
    QFont f = font();
    setFont(f);
    QPalette p = palette();
    // paintEvent draws the percentage in this palette colour, hence white text.
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    resize(200, 18);
    // A hidden widget gets its resize event only when it is shown, so the size is fitted here
    // directly.
    AjustaTamanho();
}

void TEvGauge::Muda()
{
    AjustaTamanho();
    update();
}

void TEvGauge::SetGaugeStyle(TEvGaugeStyle v)
{
    if (v == m_style)
        return;
    m_style = v;
    Muda();
}

void TEvGauge::SetBevelStyle(TEvGaugeBevel v)
{
    if (v == m_bevel)
        return;
    m_bevel = v;
    Muda();
}

void TEvGauge::SetBorderStyle(TBorderStyle v)
{
    if (v == m_border)
        return;
    m_border = v;
    Muda();
}

void TEvGauge::SetBoxColor(const QColor& v)
{
    if (v == m_boxColor)
        return;
    m_boxColor = v;
    update();
}

void TEvGauge::SetBoxNumber(int v)
{
    if (v == m_boxNumber || v < 2 || v > 100)
        return;
    // Stored before the width is worked out, because LarguraCaixa divides by it.
    m_boxNumber = v;
    if (!m_autoSize) {
        // The accepted number gives the box width; the number that fits the control follows from it.
        const int bw = LarguraCaixa();
        const int util = width() - 2 * Frame();
        const int passo = bw + m_boxSpace;
        if (passo > 0) {
            // Rounded up to count a partly visible box. At width 200, frame 2 and space 1, asking
            // for 30 gives boxes 6 wide, a step of 7 and 196 / 7 = 28 boxes.
            int n = util / passo;
            if (util % passo != 0)
                ++n;
            m_boxNumber = n;
        }
    }
    Muda();
}

void TEvGauge::SetBoxSpace(int v)
{
    if (v == m_boxSpace || v < 1 || v > 10)
        return;
    m_boxSpace = v;
    Muda();
}

void TEvGauge::SetMargin(int v)
{
    if (v == m_margin || v < 0 || v > 9)
        return;
    m_margin = v;
    Muda();
}

void TEvGauge::SetMinValue(int v)
{
    if (v == m_min || v >= m_max)
        return;
    m_min = v;
    // A raised minimum can overtake the progress, which then moves up with it.
    m_progress = qBound(m_min, m_progress, m_max);
    update();
}

void TEvGauge::SetMaxValue(int v)
{
    if (v == m_max || v <= m_min)
        return;
    m_max = v;
    m_progress = qBound(m_min, m_progress, m_max);
    update();
}

void TEvGauge::SetProgress(int v)
{
    const int c = qBound(m_min, v, m_max);
    if (c == m_progress)
        return;
    m_progress = c;
    // repaint() draws immediately, so the gauge advances even while a long loop keeps the event
    // loop waiting.
    repaint();
}

void TEvGauge::SetShowPercent(bool v)
{
    if (v == m_showPercent)
        return;
    m_showPercent = v;
    update();
}

void TEvGauge::SetImage(const QImage& v)
{
    // The deep copy keeps the gauge's pixels independent of the caller's image and of any buffer
    // it wraps.
    m_image = v.copy();
    Muda();
}

void TEvGauge::SetAutoSize(bool v)
{
    if (v == m_autoSize)
        return;
    m_autoSize = v;
    Muda();
}

void TEvGauge::SetColor(const QColor& v)
{
    if (v == m_color)
        return;
    m_color = v;
    update();
}

void TEvGauge::SetAlign(TAlign v)
{
    if (v == m_align)
        return;
    m_align = v;
    Muda();
}

void TEvGauge::Add(int Value)
{
    SetProgress(m_progress + Value);
    // SetProgress returns early when the clamped value is unchanged; this call paints in that case
    // too. A negative Value steps back.
    repaint();
}

void TEvGauge::Initialize(int Min, int Max)
{
    SetMinValue(Min);
    SetMaxValue(Max);
    SetProgress(0);
    repaint();
}

int TEvGauge::Frame() const
{
    // Thickness on one side; callers double it for both. The defaults give 1 for the bevel, 0 for
    // the border and 1 for the margin, so 2.
    return (m_bevel != TEvGaugeBevel::bvNone ? 1 : 0) + (m_border == TBorderStyle::bsSingle ? 1 : 0) + m_margin;
}

QRect TEvGauge::AreaDesenho() const
{
    const int f = Frame();
    // The lower bound of 0 keeps a widget smaller than its frame from giving a negative size;
    // paintEvent stops on the empty area.
    return QRect(f, f, qMax(0, width() - 2 * f), qMax(0, height() - 2 * f));
}

int TEvGauge::LarguraCaixa() const
{
    // N boxes have N - 1 gaps between them. At width 200 with the defaults, 200 - 4 - 19 leaves
    // 177 for 20 boxes, which is 8 and a remainder, so 9 each.
    const int util = width() - 2 * Frame() - m_boxSpace * (m_boxNumber - 1);
    int bw = util / m_boxNumber;
    if (util > 0 && util % m_boxNumber != 0)
        ++bw;
    return static_cast<quint8>(bw);
}

float TEvGauge::Fracao() const
{
    const int span = m_max - m_min;
    return span == 0 ? 0.0f : static_cast<float>(m_progress) / static_cast<float>(span);
}

int TEvGauge::CaixasCheias() const
{
    // Progress 20 on a range of 0 to 100 with 20 boxes comes to about 4 before ArredondaPar.
    return ArredondaPar(static_cast<double>(Fracao()) * m_boxNumber);
}

int TEvGauge::LarguraBarra() const
{
    return ArredondaPar(static_cast<double>(AreaDesenho().width()) * static_cast<double>(Fracao()));
}

QString TEvGauge::TextoPercentual() const
{
    return QString::number(ArredondaPar(static_cast<double>(Fracao()) * 100.0)) + u'%';
}

void TEvGauge::AjustaTamanho()
{
    if (!m_autoSize || m_ajustando)
        return;
    // resize() on a visible widget calls resizeEvent, which comes back here; the flag stops that
    // recursion.
    m_ajustando = true;
    const int f = Frame();
    // With the other alignments the width of the boxes style is left as it is, and gsBar is never
    // resized.
    if (m_style == TEvGaugeStyle::gsBoxes
        && (m_align == TAlign::alNone || m_align == TAlign::alLeft || m_align == TAlign::alRight)) {
        // The reverse of LarguraCaixa: boxes of 9 give 180 + 4 + 19 = 203. At 203 the box width is
        // 9 again, so the size settles.
        const int w = LarguraCaixa() * m_boxNumber + 2 * f + m_boxSpace * (m_boxNumber - 1);
        if (w != width())
            resize(w, height());
    } else if (m_style == TEvGaugeStyle::gsImage && !m_image.isNull()) {
        resize(m_image.width() + 2 * f, m_image.height() + 2 * f);
    }
    m_ajustando = false;
}

void TEvGauge::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustaTamanho();
}

void TEvGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = QApplication::palette();
    QRect r = rect();
    if (m_border == TBorderStyle::bsSingle) {
        p.setPen(pal.color(QPalette::Shadow));
        // A one-pixel outline covers one pixel more than the rectangle's size, so it is shrunk to
        // keep the right and bottom lines inside.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (m_bevel != TEvGaugeBevel::bvNone) {
        const QColor sombra = pal.color(QPalette::Dark);
        const QColor luz = pal.color(QPalette::Light);
        // Dark above and left with light below and right looks sunken; the raised bevel swaps
        // them.
        const QColor cimaEsq = m_bevel == TEvGaugeBevel::bvLowered ? sombra : luz;
        const QColor baixoDir = m_bevel == TEvGaugeBevel::bvLowered ? luz : sombra;
        p.setPen(cimaEsq);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(baixoDir);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    const QRect area = AreaDesenho();
    // An image without pixels cannot be painted on.
    if (area.isEmpty())
        return;
    // The buffer also clips: boxes rounded up in width may run past the area, and must not cover
    // the bevel.
    QImage buf(area.size(), QImage::Format_ARGB32_Premultiplied);
    buf.fill(m_color);
    {
        // The enclosing block ends this painter before buf is drawn on the widget.
        QPainter b(&buf);
        b.setPen(Qt::NoPen);
        b.setBrush(m_boxColor);
        const float fr = Fracao();
        switch (m_style) {
        case TEvGaugeStyle::gsBoxes: {
            const int bw = LarguraCaixa();
            const int n = CaixasCheias();
            for (int i = 0; i < n; ++i)
                b.drawRect(i * (bw + m_boxSpace), 0, bw, buf.height());
            break;
        }
        case TEvGaugeStyle::gsBar:
            b.drawRect(0, 0, LarguraBarra(), buf.height());
            break;
        case TEvGaugeStyle::gsImage:
            if (!m_image.isNull()) {
                // The same fraction of source and target keeps the horizontal scale steady as the
                // picture is uncovered from the left: at one half, 50 of 100 columns fill 100 of
                // 200 pixels.
                const int origem = ArredondaPar(m_image.width() * static_cast<double>(fr));
                const int destino = ArredondaPar(buf.width() * static_cast<double>(fr));
                if (origem > 0 && destino > 0)
                    b.drawImage(QRect(0, 0, destino, buf.height()), m_image, QRect(0, 0, origem, m_image.height()));
            }
            break;
        }
        // Drawn last, so the text lies over the filled part.
        if (m_showPercent) {
            b.setFont(font());
            b.setPen(palette().color(QPalette::WindowText));
            b.drawText(buf.rect(), Qt::AlignCenter, TextoPercentual());
        }
    }
    p.drawImage(area.topLeft(), buf);
}
