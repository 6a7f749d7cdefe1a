#pragma once
// Small pieces shared by the component stand-ins: rounding halves to even, the Tag of a control
// (a dynamic property, 0 when unset) and the plain button class of the old forms.
#include <QPushButton>
#include <QVariant>
#include <cmath>

// Round to the nearest integer, halves to the even neighbour.
inline int ArredondaPar(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

inline int TagDe(const QObject* o)
{
    return o ? o->property("Tag").toInt() : 0;
}

inline void DefineTag(QObject* o, int tag)
{
    o->setProperty("Tag", tag);
}

// A standard push button. Every other QPushButton of a form stands for the component pack's bit
// button; the browse/edit mode switch treats the two kinds differently.
class TBotaoPadrao : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// Controls bound to a dataset field (their binding comes with the screens that use them); the
// classes tell the browse/edit mode switch which kind of control each one is.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
};

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
};

// Data-aware combo box: read-only keeps its value while the list can still be opened.
class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr)
        : QComboBox(parent)
    {
        connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (m_readOnly && i != m_fixo) {
                const QSignalBlocker b(this);
                setCurrentIndex(m_fixo);
            } else {
                m_fixo = i;
            }
        });
    }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v)
    {
        m_readOnly = v;
        m_fixo = currentIndex();
    }

private:
    bool m_readOnly = false;
    int m_fixo = -1;
};

// The component pack's data-aware combo box (browse mode disables it).
class TRzDBComboBox : public TDBComboBox {
    Q_OBJECT
public:
    using TDBComboBox::TDBComboBox;
};

// A group of radio buttons.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
};
