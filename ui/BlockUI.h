#pragma once
// Interface blocking: while a reference to an IBlockUI is held, a dark, half-transparent overlay
// (black, alpha 110 of 255) lies over a control — by default the application's main window — and,
// when the control is not the main window, the controls inside it are disabled. A control this
// block disabled carries the Tag 999 until it is given back (Tag 0); controls already disabled or
// with another Tag are left alone, and labels and plain panels are never touched. Unlock enables
// exactly the controls marked 999. Main thread only.
//
// The overlay is a child widget of the blocked control covering it whole (no compositor is needed)
// and follows its resizing.
#include <QPointer>
#include <QWidget>

#include <memory>

class IBlockUIContract {
public:
    virtual ~IBlockUIContract() = default;
    // Starts blocking; nothing when the overlay exists already or there is no control.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

using IBlockUI = std::shared_ptr<IBlockUIContract>;

class TBlockUI final : public QObject, public IBlockUIContract {
    Q_OBJECT
public:
    // Blocks AComponent, or the main window when it is null (nothing when there is none either).
    static IBlockUI New(QWidget* AComponent = nullptr);
    explicit TBlockUI(QWidget* AComponent = nullptr);
    ~TBlockUI() override;

    void Lock() override;
    void Unlock() override;

    // The overlay while blocking; null otherwise.
    QWidget* Overlay() const { return FLockedForm.data(); }
    static constexpr int kTagBloqueado = 999;
    static constexpr int kAlfa = 110;

    // Enables or disables the controls inside `controle` by the rule above, deepest first.
    static void HabilitaControles(QWidget* controle, bool habilita);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QWidget> FLockedForm;
    QPointer<QWidget> FLockedComponent;
};
