#pragma once
// Lists that the rules service fills for the user to choose from, and reads back: plain objects
// (Qt Core only) that a screen shows and edits through its own widgets. The service recognises
// them through the QObject pointer its operations take.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

// A list of captions, each with a tick (the categories of the spending-limit filters).
class TListaMarcavel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    struct Item {
        QString texto;
        bool marcado = false;
    };
    std::vector<Item> Itens;

    void Clear() { Itens.clear(); }
    void Add(const QString& texto) { Itens.push_back({texto, false}); }
    int Count() const { return static_cast<int>(Itens.size()); }
};

// One tickable box of a panel: its caption, its tag (the category code) and its tick.
class TCaixaMarcavel : public QObject {
    Q_OBJECT
public:
    TCaixaMarcavel(const QString& caption, int tag, QObject* parent)
        : QObject(parent), Caption(caption), Tag(tag) {}
    QString Caption;
    int Tag = 0;
    bool Checked = false;
};

// A panel whose children are the boxes, in the order they were added (a screen stacks them top
// to bottom). Other children are allowed and ignored when the ticks are read.
class TPainelMarcavel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The boxes among the children, in order.
    QList<TCaixaMarcavel*> Caixas() const;
};

// Category codes chosen by a caller without a screen.
class TListaCodigos : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QList<int> Codigos;
};

// A combo box whose items have a text and a value (the tracking codes: caption and code).
class TComboValores : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList Items;
    QStringList Values;
};

// A combo box with texts only.
class TComboTexto : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList Items;
};

// The columns of a data grid: each bound to a field, with the texts its editor offers.
class TGradeColunas : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    struct Coluna {
        QString FieldName;
        QStringList PickList;
    };
    std::vector<Coluna> Colunas;
};

// A plain list of texts.
class TListaTextos : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList Linhas;
};
