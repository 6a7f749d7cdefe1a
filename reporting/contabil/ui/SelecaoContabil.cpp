/*
 * Describes the accounting area of the record-selection dialog as data: one tab for debts and one
 * for accounts, each with its columns, its query and its filter behaviour. RegistraSelecaoContabil
 * hands the catalogue these rows with a factory for the data module, and cadastro fills in what
 * the two tabs share. No query is touched at registration; each grid gets a function that finds
 * its query in a given module.
 */
#include "reporting/contabil/ui/SelecaoContabil.h"

#include "reporting/contabil/DmRegistrosContabeis.h"
#include "reporting/core/ui/CatalogoSelecao.h"

namespace {
// The dialog's own accounting data module: the two lists and their marking.
struct TModuloContabil : TModuloSelecao {
    // Held by value, so the queries live exactly as long as the module object the factory makes.
    TdmRegistrosContabeis dm;
};

using Consulta = std::unique_ptr<TFDQuery> TdmRegistrosContabeis::*;

// A register of the entity: reloaded by "Filtrar", "Apenas do Exercicio atual" (ticked at start)
// comparing aCampoAno with the exercise, "Registros:" adding the state to it.
TTipoSelecao cadastro(const char* caption, const char* aba, const char* grade, Consulta q,
                      std::initializer_list<std::pair<const char*, const char*>> colunas, const char* campoAno)
{
    TTipoSelecao t;
    t.caption = QString::fromUtf8(caption);
    t.aba = QString::fromLatin1(aba);
    std::vector<TColunaSelecao> c;
    for (const auto& [campo, titulo] : colunas)
        c.push_back({QString::fromLatin1(campo), QString::fromUtf8(titulo)});
    // q names a member of TdmRegistrosContabeis, not an object, so the same row works for
    // whichever module is passed in. The static_cast relies on that module being a
    // TModuloContabil, which is what this area's factory creates.
    t.grade = {QString::fromLatin1(grade), std::move(c),
               [q](TModuloSelecao& m) -> DataSet* { return (static_cast<TModuloContabil&>(m).dm.*q).get(); }};
    t.exercicioAtual = true;
    t.campoAno = QString::fromLatin1(campoAno);
    t.filtrar = TFiltrar::RecargaCadastro;
    t.registrosMudou = TRegistrosMudou::AnoEEstado;
    return t;
}
} // namespace

void RegistraSelecaoContabil()
{
    using D = TdmRegistrosContabeis;
    RegistraAreaSelecao(
        {QStringLiteral("Contabil"),
         [] { return std::make_unique<TModuloContabil>(); },
         {cadastro("Cadastros de Dívidas", "tsDivida", "gridDivida", &D::qryDivida,
                   {{"NDIV", "Numero Divida"}, {"ANODIV", "Ano"}, {"DESCRICAO", "Descrição"}, {"DATA_INSCR", "Data Inscrição"}},
                   "ANODIV"),
          cadastro("Cadastros de Contas", "tsContas", "gridConta", &D::qryConta,
                   {{"CONTA", "Conta(TCE)"},
                    {"CONTA_DV", "Digito Conta(TCE)"},
                    {"BANCO", "Banco(TCE)"},
                    {"AGENCIA", "Agencia(TCE)"},
                    {"DV_AGENCIA", "Digito Agencia(TCE)"},
                    {"NOME_COMPLETO", "Nome"},
                    {"TIPO1", "Tipo Envio"}},
                   "ANO_CONTA")}});
}
