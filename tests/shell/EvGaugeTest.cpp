/*
 * Drives one gauge widget through its setters and reads back the stored values, the derived box
 * and bar geometry, the percentage text and the painted pixels. Settings feed one another: range
 * and progress give the filled share, while size, frame, margin and spacing decide how many pixels
 * or boxes that share covers. Out-of-range progress is pulled to the nearest limit, but the other
 * settings refuse a bad value and keep the old one.
 */
#include "Apoio.h"
#include "platform/ui/EvGauge.h"

#include <gtest/gtest.h>

TEST(EvGauge, ValoresPadraoEFaixa)
{
    TEvGauge g;
    EXPECT_EQ(g.GaugeStyle(), TEvGaugeStyle::gsBoxes);
    EXPECT_EQ(g.BoxNumber(), 20);
    EXPECT_EQ(g.Progress(), 20);
    EXPECT_EQ(g.BoxColor(), QColor(0, 0, 128));
    g.SetProgress(150);
    EXPECT_EQ(g.Progress(), 100);
    g.SetProgress(-5);
    EXPECT_EQ(g.Progress(), 0);
    g.SetMaxValue(0); // not above the minimum: ignored
    EXPECT_EQ(g.MaxValue(), 100);
    // A minimum equal to the maximum of 100 is refused, so the range cannot become empty.
    g.SetMinValue(100);
    EXPECT_EQ(g.MinValue(), 0);
    // Both 1 and 101 lie outside the accepted box counts, so the default 20 survives the two
    // calls.
    g.SetBoxNumber(1);
    g.SetBoxNumber(101);
    EXPECT_EQ(g.BoxNumber(), 20);
    g.SetBoxSpace(0);
    g.SetBoxSpace(11);
    EXPECT_EQ(g.BoxSpace(), 1);
    g.SetMargin(10);
    EXPECT_EQ(g.Margin(), 1);
    g.Initialize(0, 10);
    EXPECT_EQ(g.MaxValue(), 10);
    EXPECT_EQ(g.Progress(), 0);
    // Adding goes through the same limit as setting: 0 + 4 = 4, then 4 + 20 = 24 is cut to the
    // maximum 10.
    g.Add(4);
    g.Add(20);
    EXPECT_EQ(g.Progress(), 10);
}

TEST(EvGauge, PercentualArredondaParaPar)
{
    TEvGauge g;
    g.SetShowPercent(true);
    g.Initialize(0, 3);
    g.SetProgress(1);
    EXPECT_EQ(g.TextoPercentual(), QStringLiteral("33%"));
    g.Initialize(0, 8);
    g.SetProgress(1);
    EXPECT_EQ(g.TextoPercentual(), QStringLiteral("12%")); // 12.5 to the even 12
    g.SetProgress(3);
    EXPECT_EQ(g.TextoPercentual(), QStringLiteral("38%")); // 37.5 to the even 38
}

TEST(EvGauge, GeometriaDasCaixasEDaBarra)
{
    TEvGauge g; // 200 x 18, lowered bevel, margin 1: frame 2
    EXPECT_EQ(g.Frame(), 2);
    // Box width: (200 - 4 - 19) / 20 = 8.85 -> 9; auto size makes the width 9*20 + 4 + 19 = 203.
    EXPECT_EQ(g.LarguraCaixa(), 9);
    EXPECT_EQ(g.width(), 203);
    g.SetProgress(50);
    EXPECT_EQ(g.CaixasCheias(), 10);
    // The single border adds one pixel to the frame of 2.
    g.SetBorderStyle(TBorderStyle::bsSingle);
    EXPECT_EQ(g.Frame(), 3);

    TEvGauge barra;
    barra.SetAutoSize(false);
    barra.SetGaugeStyle(TEvGaugeStyle::gsBar);
    barra.SetBevelStyle(TEvGaugeBevel::bvNone);
    barra.SetMargin(0);
    barra.resize(349, 2);
    barra.SetProgress(25);
    EXPECT_EQ(barra.AreaDesenho().width(), 349);
    EXPECT_EQ(barra.LarguraBarra(), 87); // 349 * 0.25 = 87.25

    // Without auto size the number of boxes follows from the width.
    TEvGauge caixas;
    caixas.SetAutoSize(false);
    caixas.resize(100, 18);
    caixas.SetBoxNumber(10); // width (100 - 4 - 9) / 10 -> 9; (100 - 4) / (9 + 1) -> 10 (rounded up)
    EXPECT_EQ(caixas.BoxNumber(), 10);
    caixas.SetBoxSpace(3);
    caixas.SetBoxNumber(4); // (96 - 9) / 4 -> 22; 96 / 25 -> 4 (rounded up)
    EXPECT_EQ(caixas.BoxNumber(), 4);
}

TEST(EvGauge, PintaABarraNaCorDasCaixas)
{
    TEvGauge g;
    g.SetAutoSize(false);
    g.SetGaugeStyle(TEvGaugeStyle::gsBar);
    g.SetBevelStyle(TEvGaugeBevel::bvNone);
    g.SetMargin(0);
    g.SetColor(Qt::black);
    g.SetBoxColor(QColor(128, 255, 0));
    g.resize(100, 4);
    g.SetProgress(40);
    const QImage img = g.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(10, 2)), QColor(128, 255, 0));
    // At 40% of 100 pixels the bar covers columns 0 to 39, so 39 is the last painted column and 40
    // the first in the background colour.
    EXPECT_EQ(QColor(img.pixel(39, 2)), QColor(128, 255, 0));
    EXPECT_EQ(QColor(img.pixel(40, 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(90, 2)), QColor(Qt::black));
}
