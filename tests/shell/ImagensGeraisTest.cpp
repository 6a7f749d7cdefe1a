#include "data/ui/ImagensGerais.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(ImagensGerais, SearchIconIsImage42)
{
    const TImageList& l = imgGeral();
    ASSERT_GT(l.Count(), kImagemPesquisa);
    EXPECT_EQ(&l, &imgGeral());
    const QImage lupa = l.Image(kImagemPesquisa).toImage();
    EXPECT_EQ(lupa.size(), QSize(16, 16));
    EXPECT_TRUE(lupa.hasAlphaChannel());
    int pintados = 0;
    for (int y = 0; y < lupa.height(); ++y)
        for (int x = 0; x < lupa.width(); ++x)
            pintados += qAlpha(lupa.pixel(x, y)) > 0;
    EXPECT_GT(pintados, 40); // a drawn icon, not an empty picture
    EXPECT_GT(qAlpha(lupa.pixel(6, 6)), 0);   // the lens
    EXPECT_GT(qAlpha(lupa.pixel(13, 13)), 0); // the handle
    EXPECT_EQ(qAlpha(lupa.pixel(15, 0)), 0);  // the corner away from both stays clear
}
