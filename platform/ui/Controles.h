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
