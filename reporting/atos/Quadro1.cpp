/*
 * Holds the table of accepted combinations and checks a bid against it from the outside in:
 * nature, modality, object type, criterion. Each level takes the first row that matches and the
 * search goes on only inside that row, without coming back to try a later one. Nature and object
 * type must equal a code of the table, while modality and criterion match when a key is contained
 * in their normalised text.
 */
#include "reporting/atos/Quadro1.h"

#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

namespace quadro1 {
namespace {

#define Q QStringLiteral

// The keys are cut short and looked for inside the text, so "MENOR PRE" is found in "MENOR PRECO
// GLOBAL" too. C is a subset of B and B of A; D shares no key with them.
const QStringList A{Q("MENOR PRE"), Q("MELHOR TEC"), Q("TECNICA E PRE"), Q("MAIOR DESC")};
const QStringList B{Q("MENOR PRE"), Q("MAIOR DESC")};
const QStringList C{Q("MENOR PRE")};
const QStringList D{Q("MAIOR PRE"), Q("MAIOR LAN")};
// Nothing differs from an empty list here: nothing accepts whatever the criterion says, an empty
// list would refuse every criterion.
const std::nullopt_t livre = std::nullopt; // no criterion test

std::vector<TNatureza> monta()
{
    // Each entry reads nature, modality key, then groups of object codes with their criteria.
    // Under nature 1 and PREGAO PRESEN, object 9 has a group of its own because it takes only C,
    // while 2, 6, 7 and 10 take B. A code belongs in one group per modality, since only the first
    // group holding it is used.
    return {
        {Q("1"),
         {{Q("CONCORRE"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, A}, {{Q("9")}, B}}},
          {Q("LEIL"), {{{Q("2"), Q("4"), Q("5"), Q("8")}, D}}},
          {Q("CONCURSO"), {{{Q("11")}, D}}},
          {Q("PREGAO PRESEN"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, B}, {{Q("9")}, C}}},
          {Q("PREGAO ELE"),
           {{{Q("2"), Q("6"), Q("10")}, B}, {{Q("7")}, QStringList{Q("MENOR PRE"), Q("MAIOR DESC"), Q("MAIOR PRE")}},
            {{Q("9")}, C}}},
          {Q("DISPENSA"), {{{Q("2"), Q("6"), Q("7"), Q("9"), Q("10")}, livre}}},
          {Q("INEXIGIBILI"), {{{Q("2"), Q("6"), Q("7"), Q("9"), Q("10")}, livre}}}}},
        {Q("2"),
         {{Q("CONCORRE"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, A}, {{Q("9")}, B}}},
          {Q("PREGAO PRESEN"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, B}, {{Q("9")}, C}}},
          {Q("PREGAO ELE"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, B}, {{Q("9")}, C}}},
          {Q("DISPENSA"), {{{Q("2"), Q("6"), Q("7"), Q("9")}, livre}}},
          {Q("INEXIGIBILI"), {{{Q("2"), Q("6"), Q("7"), Q("9")}, livre}}}}},
        {Q("3"),
         {{Q("DISPENSA"), {{{Q("6"), Q("7")}, livre}}}, {Q("INEXIGIBILI"), {{{Q("6"), Q("7")}, livre}}}}},
        {Q("5"),
         {{Q("CONCORRE"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, A}, {{Q("9")}, B}}},
          {Q("LEIL"), {{{Q("4")}, D}}},
          {Q("CONCURSO"), {{{Q("11")}, D}}},
          {Q("PREGAO PRESEN"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, B}}},
          {Q("PREGAO ELE"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, B}}}}},
        {Q("6"),
         {{Q("CONCORRE"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, A}}},
          {Q("LEIL"), {{{Q("4")}, D}}},
          {Q("CONCURSO"), {{{Q("11")}, D}}},
          {Q("PREGAO PRESEN"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, B}}},
          {Q("PREGAO ELE"), {{{Q("2"), Q("6"), Q("7"), Q("10")}, B}}},
          {Q("DISPENSA"), {{{Q("2"), Q("6"), Q("7"), Q("9"), Q("10")}, livre}}}}},
        {Q("7"), {{Q("DISPENSA"), {{{Q("2"), Q("6"), Q("7"), Q("9")}, livre}}}}},
        {Q("50"),
         {{Q("CONVITE"), {{{Q("2"), Q("6"), Q("7")}, A}, {{Q("9")}, B}}},
          {Q("TOMADA"), {{{Q("2"), Q("6"), Q("7")}, A}, {{Q("9")}, B}}},
          {Q("CONCORRE"),
           {{{Q("2"), Q("3"), Q("6"), Q("7")}, A},
            {{Q("4")}, QStringList{Q("MAIOR LAN")}},
            {{Q("8")}, QStringList{Q("MAIOR LAN"), Q("MAIOR PRE")}},
            {{Q("9")}, B}}},
          {Q("LEIL"), {{{Q("4"), Q("8")}, D}}},
          {Q("CONCURSO"), {{{Q("11")}, D}}},
          {Q("PREGAO PRESEN"), {{{Q("2"), Q("6"), Q("7"), Q("9")}, B}}},
          {Q("PREGAO ELE"), {{{Q("2"), Q("6"), Q("7"), Q("9")}, B}}},
          {Q("DISPENSA"), {{{Q("2"), Q("4"), Q("5"), Q("6"), Q("7"), Q("8"), Q("9")}, livre}}},
          {Q("INEXIGIBILI"), {{{Q("2"), Q("4"), Q("5"), Q("6"), Q("7"), Q("8"), Q("9")}, livre}}}}},
        {Q("51"), {{Q("REGIME"), {{{Q("2")}, A}}}}},
    };
}

} // namespace

const std::vector<TNatureza>& Tabela()
{
    // Built on the first call because monta copies the lists A to D, which must be constructed by
    // then; a call from another file's static initialiser could come too early. The vector is not
    // changed afterwards, so pointers into it stay valid.
    static const std::vector<TNatureza> t = monta();
    return t;
}

} // namespace quadro1

bool ValidaQuadro1(const QString& aNatureza, const QString& aModalidade, const QString& aTipoObjeto,
                   const QString& aCriterio, QStringList& aMensagens)
{
    using namespace quadro1;
    const TNatureza* natureza = nullptr;
    for (const TNatureza& n : Tabela())
        if (n.Codigo == aNatureza) {
            natureza = &n;
            break;
        }
    if (!natureza)
        return false;

    // With nature 1, "Pregão Eletrônico" becomes "PREGAO ELETRONICO" and selects PREGAO ELE.
    // Object 7 then accepts "Maior Preço" through MAIOR PRE, while object 6 refuses it with
    // kCriterioInvalido.
    const QString modalidade = TEtalvorJsonAtosLicitacao::TextoPlano(aModalidade);
    const TModalidade* linha = nullptr;
    for (const TModalidade& m : natureza->Modalidades)
        if (modalidade.contains(m.Chave)) {
            linha = &m;
            break;
        }
    if (!linha) {
        aMensagens.append(kModalidadeInvalida);
        return false;
    }

    const TObjetos* objetos = nullptr;
    // This contains belongs to a list and compares whole entries: "1" does not match "11", unlike
    // the substring test on the modality.
    for (const TObjetos& o : linha->Objetos)
        if (o.Codigos.contains(aTipoObjeto)) {
            objetos = &o;
            break;
        }
    if (!objetos) {
        aMensagens.append(kObjetoInvalido);
        return false;
    }

    // The DISPENSA and INEXIGIBILI rows end here; aCriterio is not read and may be empty.
    if (!objetos->Criterios)
        return true;
    const QString criterio = TEtalvorJsonAtosLicitacao::TextoPlano(aCriterio);
    // One contained key is enough. An empty criterion contains none and is refused.
    for (const QString& chave : *objetos->Criterios)
        if (criterio.contains(chave))
            return true;
    aMensagens.append(kCriterioInvalido);
    return false;
}
