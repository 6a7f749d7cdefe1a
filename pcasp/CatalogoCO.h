#pragma once
// The source-to-tracking-code catalogue: which tracking codes (CO) may accompany a resource source,
// with their captions, as one table of rules read by one routine.
#include <QString>
#include <QStringList>

class QObject;

namespace catalogo {

// One offered item: the caption and the value ("0" for the item "0000-Não se Aplica").
struct Itens {
    QStringList legendas;
    QStringList valores;
    bool algum = false;  // a rule other than the "not applicable" one added items
};

// The items for a source with a revenue ("R") or expense ("D") nature (CarregaCOFonteNatureza).
Itens PorFonteNatureza(int ano, const QString& uf, const QString& Fonte, const QString& TipoNatureza,
                       const QString& Funcional, const QString& Natureza, int TipoEmpresa);
// The items for a source alone (CarregaCOFonte).
Itens PorFonte(int ano, const QString& uf, const QString& Fonte, int TipoEmpresa);

// Puts the items into the caller's list: a combo with values, a data grid's tracking-code column,
// and for the source-and-nature operation also a list of texts (the codes) or for the source
// operation a plain combo.
void Preenche(QObject* Lista, const Itens& itens, bool comNatureza);

} // namespace catalogo
