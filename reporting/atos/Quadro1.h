#pragma once
// The court's table of the combinations of nature, modality, object type and judging criterion a
// bid may be announced with ("Quadro 1"), and the check of a bid against it. The table is data:
// one row per nature, its modality keys in test order, for each the object types accepted and
// the criterion keys each accepts (or no criterion test).
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quadro1 {

struct TObjetos {
    QStringList Codigos;                   // object-type codes, compared as they are
    std::optional<QStringList> Criterios;  // keys of the criterion; nothing: no criterion test
};
struct TModalidade {
    QString Chave;                         // contained in the upper plain modality text
    std::vector<TObjetos> Objetos;
};
struct TNatureza {
    QString Codigo;                        // NATUREZATCE, compared as it is
    std::vector<TModalidade> Modalidades;  // in test order: the first key contained selects the row
};

// The table, natures in test order.
const std::vector<TNatureza>& Tabela();

inline const QString kModalidadeInvalida =
    QStringLiteral("Modalidade invalida para Natureza de acordo com o Quadro 1 do e-Talvor");
inline const QString kObjetoInvalido =
    QStringLiteral("Objeto invalido para Natureza e Modalidade de acordo com o Quadro 1 do e-Talvor");
inline const QString kCriterioInvalido = QStringLiteral(
    "Criterio de julgamento invalido para, Natureza, Modalidade e Objeto de acordo com o Quadro 1 do e-Talvor");

} // namespace quadro1

// True when the table accepts the combination. A refused one adds at most one of the three
// messages above to aMensagens (none for a nature outside the table). Descriptions are tested as
// upper plain text (accents removed, upper case); nature and object type as they are.
bool ValidaQuadro1(const QString& aNatureza, const QString& aModalidade, const QString& aTipoObjeto,
                   const QString& aCriterio, QStringList& aMensagens);
