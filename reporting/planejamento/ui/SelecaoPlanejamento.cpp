// The six planning kinds of the record-selection dialog: each lists its records from the planning
// data module's query of the kind, whose posted rows mark their protocol rows. None has a filter
// bar but the two change kinds, which filter by the state of "Registros:".
#include "reporting/planejamento/ui/SelecaoPlanejamento.h"

#include "reporting/core/ui/CatalogoSelecao.h"
#include "reporting/planejamento/DmPlanejamentoOrcamentario.h"

namespace {
#define Q QStringLiteral

// Holds the data module by value, so each dialog module has queries of its own that end with it.
class TModuloPlanejamento : public TModuloSelecao {
public:
    TdmPlanejamentoOrcamentario dm;
};

TdmPlanejamentoOrcamentario& dados(TModuloSelecao& m)
{
    // The cast is unchecked. It holds because the kinds below are registered together with the
    // factory that creates TModuloPlanejamento; using them with another module class would be
    // undefined behaviour.
    return static_cast<TModuloPlanejamento&>(m).dm;
}

// A law or goal kind: no filter bar, no mark buttons.
TTipoSelecao lei(const QString& caption, const QString& aba, TGradeSelecao grade)
{
    TTipoSelecao t;
    t.caption = caption;
    t.aba = aba;
    t.grade = std::move(grade);
    // Everything optional is switched off here, and alteracao starts from this result, so a
    // setting changed here reaches the change kinds too unless they set it again.
    t.registros = false;
    t.botaoFiltrar = false;
    t.marcarTodos = false;
    t.filtrar = TFiltrar::Nenhum;
    t.registrosMudou = TRegistrosMudou::Nenhum;
    return t;
}

// A change kind: "Registros:" filters by the state; the mark buttons act.
TTipoSelecao alteracao(const QString& caption, const QString& aba, TGradeSelecao grade)
{
    TTipoSelecao t = lei(caption, aba, std::move(grade));
    // Only three settings are turned back on. botaoFiltrar and filtrar stay off as in lei, so a
    // change of "Registros:" is what filters the list, without a button.
    t.registros = true;
    t.marcarTodos = true;
    t.registrosMudou = TRegistrosMudou::Estado;
    return t;
}

// Each entry joins a caption, a page name and a grid, whose columns pair a field of the query with
// its heading. The query is given as a function without captures: it is looked up in the module
// passed at the call, so the catalogue holds no pointer into a data module. A heading can change
// freely, but a field name has to exist in that query.
std::vector<TTipoSelecao> tipos()
{
    // Loads the year's data into the dialog's own data module, not the screen's: with c.exercicio
    // at 2025 it calls CarregaDadosANO(2025) there. PPA and LDO alone carry this step, which is
    // why they are built as named variables first while the other four are written straight into
    // the list.
    const auto carregaAno = [](TModuloSelecao& m, const TContextoSelecao& c) { dados(m).CarregaDadosANO(c.exercicio); };
    TTipoSelecao ppa = lei(Q("PPA - Plano Plurianual"), Q("tsPPA"),
                           {Q("gridPPA"),
                            {{Q("RETORNO_REGINF"), Q("Protocolo e-Talvor")}, {Q("DTAPROV"), Q("Data Devolução Executivo")},
                             {Q("DTENVIO"), Q("Data Envio Legislativo")}, {Q("MODULO"), Q("Descrição Ementa")},
                             {Q("LEI"), Q("Lei")}, {Q("PROTOCOLO"), Q("N° Protocolo")}},
                            [](TModuloSelecao& m) -> DataSet* { return dados(m).qryPPAInicial.get(); }});
    ppa.preparacao = carregaAno;
    TTipoSelecao ldo = lei(Q("LDO - Lei de Diretrizes Orçamentárias"), Q("tsLDO"),
                           {Q("gridLDO"),
                            {{Q("RETORNO_REGINF"), Q("Protocolo e-Talvor")}, {Q("ANOINI"), Q("Ano Inicial")},
                             {Q("DTAPROV"), Q("Data Devolução Executivo")}, {Q("DTENVIO"), Q("Data Envio Legislativo")},
                             {Q("MODULO"), Q("Descrição Ementa")}, {Q("LEI"), Q("Lei")}, {Q("PROTOCOLO"), Q("N° Protocolo")}},
                            [](TModuloSelecao& m) -> DataSet* { return dados(m).qryLDO.get(); }});
    ldo.preparacao = carregaAno;
    return {
        ppa,
        ldo,
        lei(Q("LOA - Lei Orçamentária Anual"), Q("tsLOA"),
            {Q("gridLoa"),
             {{Q("RETORNO_REGINF"), Q("Protocolo e-Talvor")}, {Q("ANO_ORCAMENTO"), Q("Ano Orçamento")},
              {Q("DTLEI"), Q("Dt. Lei")}, {Q("DTPUB"), Q("Dt. Publicação")}, {Q("DTVIG"), Q("Dt. Vigência")},
              {Q("LEI"), Q("Lei")}},
             [](TModuloSelecao& m) -> DataSet* { return dados(m).qryLOA.get(); }}),
        lei(Q("Meta Física Realizada"), Q("tsMetasFisica"),
            {Q("gridMetaRealizada"),
             {{Q("RETORNO_REGINF"), Q("Protocolo e-Talvor")}, {Q("ANOINI"), Q("Ano Inicial(PPA)")},
              {Q("ANOATUAL"), Q("Ano Atual")}, {Q("LEI"), Q("Lei")}, {Q("PROTOCOLO"), Q("Protocolo")}},
             [](TModuloSelecao& m) -> DataSet* { return dados(m).qryMetaRealizada.get(); }}),
        alteracao(Q("Alterações Orçamentárias (Suplementações)"), Q("tsAltOrc"),
                  {Q("gridAltOrc"),
                   {{Q("RETORNO_REGINF"), Q("Protocolo e-Talvor")}, {Q("DECRETONUM"), Q("Nº Decreto")},
                    {Q("DTLAN"), Q("Dt. Decreto")}, {Q("HISTORICO"), Q("Descrição")}, {Q("LEI"), Q("Lei")},
                    {Q("DTLEI"), Q("Dt. Lei")}},
                   [](TModuloSelecao& m) -> DataSet* { return dados(m).qryAltOrcDecretos.get(); }}),
        alteracao(Q("Alteração do PPA - Plano Plurianual"), Q("tsAltPPA"),
                  {Q("gridAltLei"),
                   {{Q("RETORNO_REGINF"), Q("Protocolo e-Talvor")}, {Q("DECRETO"), Q("Nº Decreto")}, {Q("LEI"), Q("Lei")},
                    {Q("DTAPROV"), Q("Dt. Aprovação")}},
                   [](TModuloSelecao& m) -> DataSet* { return dados(m).qryLeiAlt.get(); }}),
    };
}

} // namespace

void RegistraSelecaoPlanejamento()
{
    // The area gets a factory and not a finished module, so registering creates no data module and
    // opens no query; one is built whenever the factory is called.
    RegistraAreaSelecao({Q("Planejamento"), [] { return std::make_unique<TModuloPlanejamento>(); }, tipos()});
}
