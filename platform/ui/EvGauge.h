#pragma once
// TEvGauge: a custom-painted progress gauge (row of boxes, solid bar or part of a picture) with a
// bevel, an optional border and percentage text.
#include <QColor>
#include <QImage>
#include <QWidget>

enum class TEvGaugeStyle { gsBoxes, gsBar, gsImage };
enum class TEvGaugeBevel { bvLowered, bvNone, bvRaised };
enum class TBorderStyle { bsNone, bsSingle };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TEvGauge : public QWidget {
    Q_OBJECT
public:
    explicit TEvGauge(QWidget* parent = nullptr);

    TEvGaugeStyle GaugeStyle() const { return m_style; }
    void SetGaugeStyle(TEvGaugeStyle v);
    TEvGaugeBevel BevelStyle() const { return m_bevel; }
    void SetBevelStyle(TEvGaugeBevel v);
    TBorderStyle BorderStyle() const { return m_border; }
    void SetBorderStyle(TBorderStyle v);
    QColor BoxColor() const { return m_boxColor; }
    void SetBoxColor(const QColor& v);
    int BoxNumber() const { return m_boxNumber; }
    void SetBoxNumber(int v);      // 2..100, else ignored
    int BoxSpace() const { return m_boxSpace; }
    void SetBoxSpace(int v);       // 1..10, else ignored
    int Margin() const { return m_margin; }
    void SetMargin(int v);         // 0..9, else ignored
    int MinValue() const { return m_min; }
    void SetMinValue(int v);       // must stay below MaxValue
    int MaxValue() const { return m_max; }
    void SetMaxValue(int v);       // must stay above MinValue
    int Progress() const { return m_progress; }
    void SetProgress(int v);       // clamped to the range
    bool ShowPercent() const { return m_showPercent; }
    void SetShowPercent(bool v);
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& v);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& v);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign v);

    void Add(int Value);
    void Initialize(int Min, int Max);

    // Geometry as painted.
    int Frame() const;
    QRect AreaDesenho() const;          // client area less the frame
    int LarguraCaixa() const;           // box width (held in a byte)
    float Fracao() const;               // Progress / (MaxValue - MinValue)
    int CaixasCheias() const;           // gsBoxes: boxes drawn
    int LarguraBarra() const;           // gsBar: bar width
    QString TextoPercentual() const;    // "33%"

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void AjustaTamanho();
    void Muda();

    TEvGaugeStyle m_style = TEvGaugeStyle::gsBoxes;
    TEvGaugeBevel m_bevel = TEvGaugeBevel::bvLowered;
    TBorderStyle m_border = TBorderStyle::bsNone;
    QColor m_boxColor{0, 0, 128};
    int m_boxNumber = 20;
    int m_boxSpace = 1;
    int m_margin = 1;
    int m_min = 0;
    int m_max = 100;
    int m_progress = 20;
    bool m_showPercent = false;
    QImage m_image;
    bool m_autoSize = true;
    QColor m_color;
    TAlign m_align = TAlign::alNone;
    bool m_ajustando = false;
};
