#pragma once
// Toasts: a small dark box (400 x 110, black; orange for warnings) that fades in at the upper
// right corner of the main window, holds, fades out and closes by itself; a click closes it at
// once. Several stack downwards, 115 pixels apart. All of it runs on the main thread with timers:
// fading in raises the alpha by 10 every 50 ms up to 200 (never 255), holding lasts
// FFormCount x 1000 + 500 ms, fading out lowers it by 10 every 50 ms to 0, then the toast closes.
//
// The toast is a child widget of the main window painted with its alpha (no compositor needed);
// without a main window it is a frameless top-level window at the top right of the screen.
//
// The toast counter: one integer for the program, 1 at start, one more than the toasts that hold a
// place in the stack. A toast is placed from it when made (then it goes up by one) and gives its
// place back when clicked or destroyed; a toast never moves once placed.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QTimer;

class IDialogTimerContract {
public:
    virtual ~IDialogTimerContract() = default;
    // Makes and shows a toast with the text, on the main thread (waited for when called elsewhere).
    virtual void Show(const QString& AContent) = 0;
};
using IDialogTimer = std::shared_ptr<IDialogTimerContract>;

class TDialogTimerInfo final : public IDialogTimerContract {
public:
    static IDialogTimer New();
    void Show(const QString& AContent) override;
};

class TDialogTimerWarning final : public IDialogTimerContract {
public:
    static IDialogTimer New();
    void Show(const QString& AContent) override;
};

class TFrmTimer final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTimer(QWidget* parent = nullptr);
    ~TFrmTimer() override;

    QString GetMensagem() const;
    void SetMensagem(const QString& AValue);

    int Alpha() const { return m_alpha; }
    QColor Cor() const { return m_cor; }
    void SetCor(const QColor& cor);
    // The counter's value when the toast was shown (0 before) and the hold it gives.
    int FormCount() const { return FFormCount; }
    int TempoEspera() const { return TempoEspera(FFormCount); }

    static int TempoEspera(int formCount) { return formCount * 1000 + 500; }
    // Where a toast goes: inside `principal` (its size), by the counter and the window state.
    static QPoint Posicao(const QSize& principal, bool maximizada, int contador);
    static int Contador();

    static constexpr int kLargura = 400;
    static constexpr int kAltura = 110;
    static constexpr int kAlfaMaximo = 200;
    static constexpr int kPassoMs = 50;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Passo();
    void Fecha();

    enum class Fase { Criado, Entrando, Segurando, Saindo, Fechado };
    QLabel* lblMessagem;
    QLabel* imgLogo;
    QTimer* FTimer;
    Fase m_fase = Fase::Criado;
    int m_alpha = 0;
    int FFormCount = 0;
    bool FHided = false;
    QColor m_cor{Qt::black};
};
