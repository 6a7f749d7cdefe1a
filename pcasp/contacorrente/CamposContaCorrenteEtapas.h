#pragma once
// Members whose exercise is read only for some types or modes, or only after an earlier answer:
// such a member is an ordered list of steps over its tables (format of CamposContaCorrente.h).
//
//   static const contacorrente::Etapa kEtapas[] = {
//       // tipoDe, tipoAte, modos, tabela [, nomes]
//       {kTipoMin, kTipoMax, "*", &kSemAno},     // Exercicio::Nenhum: never reads the exercise
//       {2, 2, "A|S", &kPorAno},                 // Exercicio::Inteiro: converts it here (throws)
//   };
//
// A step runs when TipoCC lies in [tipoDe, tipoAte] and its mode set holds Modo ('|'-separated,
// compared case-sensitively; "*" is any mode). It resolves its table with ResolveTabela, or, with
// no table, assigns its name list as given (empty names kept, which the Lista form drops). Steps
// run in order and a later assignment wins, so an answer given before a step that converts the
// exercise stays in Resultado when the conversion throws.
#include "pcasp/contacorrente/CamposContaCorrente.h"

namespace contacorrente {

struct Etapa {
    int tipoDe;
    int tipoAte;
    const char* modos;
    const Tabela* tabela;
    std::span<const char* const> nomes = {};
};

// Runs the steps; returns whether any of them answered.
bool ResolveEtapas(std::span<const Etapa> etapas, const QString& exercicio, int TipoCC, const QString& Modo,
                   QVariant& Resultado);

} // namespace contacorrente
