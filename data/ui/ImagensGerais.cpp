/*
 * Builds the shared image list on the first call of imgGeral and returns that same list
 * afterwards; the pixmaps are drawn in code, with no image file to load.
 */
#include "data/ui/ImagensGerais.h"

#include <QPainter>
#include <QPen>

namespace {
QPixmap vazia(const QSize& tamanho)
{
    QPixmap p(tamanho);
    p.fill(Qt::transparent);
    return p;
}

// A magnifying glass: a round lens and a handle toward the lower right.
QPixmap lupa(const QSize& tamanho)
{
    QPixmap p = vazia(tamanho);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 70, 120), 2));
    g.setBrush(QColor(200, 225, 255));
    g.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    g.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    return p;
}
} // namespace

const TImageList& imgGeral()
{
    static const TImageList lista = [] {
        TImageList l(16, 16);
        const QSize tamanho(l.Width(), l.Height());
        // Blank images take indexes 0 to 41, so the magnifying glass added next lands on
        // kImagemPesquisa.
        for (int i = 0; i < kImagemPesquisa; ++i)
            l.Add(vazia(tamanho));
        l.Add(lupa(tamanho));
        return l;
    }();
    return lista;
}
