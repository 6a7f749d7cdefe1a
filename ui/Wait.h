#pragma once
// TWait: runs work on a thread of Qt's pool while, when asked, a small dark wait window
// (title, optional subtitle, activity indicator, thin progress bar) is up; when the work is over
// its final procedure runs on the main thread and the wait object frees itself.
//
//     auto* w = new TWait(QStringLiteral("Baixando o arquivo!"));
//     w->SetFinallyProcess([=] { ... on the main thread ... }).Start([=] { ... on the pool ... });
//
// The work must not touch widgets: it uses SetTitle/SetSubTitle/ProgressBar or TWait::Synchronize,
// each of which waits until the main thread has made the change. An exception that leaves the work
// goes to the application's exception dialog and the final procedure still runs. Without a block
// control the window is shown modally and Start returns after the final step; with one it sits
// inside that control, blocking it, and Start returns at once; with the window off Start returns
// at once. The object is never used after Start.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class TWait;

class IProgressBarContract {
public:
    virtual ~IProgressBarContract() = default;
    virtual int GetMax() = 0;
    virtual int GetPosition() = 0;
    virtual IProgressBarContract& SetMax(int Value) = 0;
    // Shows the gauge when hidden, then moves the position by Value.
    virtual IProgressBarContract& Step(int Value) = 0;
    virtual IProgressBarContract& SetPosition(int Value) = 0;
    virtual IProgressBarContract& Show() = 0;
    virtual IProgressBarContract& Hide() = 0;
};
using IProgressBar = std::shared_ptr<IProgressBarContract>;

// The progress provider over one gauge; every change is made on the main thread. The gauge keeps
// its position between 0 and its maximum.
class TProgressBarDefault final : public IProgressBarContract {
public:
    explicit TProgressBarDefault(QProgressBar* ProgressBar);
    int GetMax() override;
    int GetPosition() override;
    IProgressBarContract& SetMax(int Value) override;
    IProgressBarContract& Step(int Value) override;
    IProgressBarContract& SetPosition(int Value) override;
    IProgressBarContract& Show() override;
    IProgressBarContract& Hide() override;

private:
    QPointer<QProgressBar> FProgressBar;
};

// The wait window: 400 x 110, borderless, black with alpha 150, white "Segoe UI"; centred on the
// main window (or inside its block control).
class TFrmWait final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmWait(QWidget* parent = nullptr);
    ~TFrmWait() override;

    QWidget* ActivityIndicator;
    QLabel* lblTitle;
    QLabel* lblSubTitle;
    QProgressBar* pbWait;

    void MostraSubTitulo(bool mostra);
    // Sits inside the control: child of it, centred, a block held on it while the window lives;
    // follows the control's resizing.
    void ColocaEm(QWidget* controle, std::function<void()> aoDestruir);
    void Centraliza();
    int Alpha() const { return m_alpha; }
    void SetAlpha(int alpha);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QWidget> FBlockControl;
    std::shared_ptr<class IBlockUIContract> FBlockUI;
    std::function<void()> FDoOnDestroy;
    int m_alpha = 150;
};

class TWait final {
public:
    explicit TWait(const QString& ATitle);
    TWait(const TWait&) = delete;
    TWait& operator=(const TWait&) = delete;

    TWait& SetTitle(const QString& ATitle);
    TWait& SetSubTitle(const QString& ASubTitle);
    TWait& HideSubTitle();
    // A value outside 0 to 255 raises a range error.
    TWait& SetAlphaBlendValue(int AValue);
    // The window's width, keeping its centre.
    TWait& SetWidth(int AWidth);
    TWait& SetBlockControl(QWidget* AWinControl);
    TWait& SetMainProcess(std::function<void()> AMainProcedure);
    TWait& SetFinallyProcess(std::function<void()> AFinnalyProcedure);
    TWait& SetShowScreen(bool AValue);
    IProgressBar ProgressBar() const { return FProgressBar; }
    QString Content() const;
    // Runs the work (the one set by SetMainProcess when there is one, else AProcess).
    void Start(std::function<void()> AProcess = {});

    // Runs AProcess on the main thread and waits for it.
    static void Synchronize(const std::function<void()>& AProcess);

    // The window while it exists (for the screens that drive it and for tests).
    TFrmWait* WaitForm() const { return FWaitForm.data(); }

private:
    ~TWait();
    void ShowWaitForm();
    void Final();

    IProgressBar FProgressBar;
    QPointer<TFrmWait> FWaitForm;
    std::function<void()> FMainProcess;
    std::function<void()> FFinnalyProcess;
    bool FShowScreen = true;
    QPointer<QWidget> FBlockControl;
};
