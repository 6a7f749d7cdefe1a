/*
 * Keeps pixmaps in the order added; Width and Height report the size given at construction, not
 * that of the pixmaps.
 */
#pragma once
// An image list: images of one size, addressed by index.
#include <QPixmap>
#include <QSize>
#include <vector>

class TImageList {
public:
    TImageList() = default;
    TImageList(int largura, int altura) : m_tamanho(largura, altura) {}
    int Width() const { return m_tamanho.width(); }
    int Height() const { return m_tamanho.height(); }
    int Count() const { return static_cast<int>(m_imagens.size()); }
    void Add(const QPixmap& p) { m_imagens.push_back(p); }
    // at() throws on a bad index; a later Add may invalidate the reference.
    const QPixmap& Image(int i) const { return m_imagens.at(static_cast<size_t>(i)); }

private:
    QSize m_tamanho{16, 16};
    std::vector<QPixmap> m_imagens;
};
