/*
 * Describes the printed reports as bands of labels and fields, and prints the listings and the
 * log. The listings share one page from Listagem and one detail layout from Bloco, and
 * TDmImprimir::Relatorio picks title and fields by the type's name. The monitor and
 * automatic-sending reports are built on their own and returned to the caller. Log text has no
 * table behind it, so TextoComoDados wraps it in a one-row data set whose field name the log
 * layouts rely on.
 */
#include "reporting/execucao/RelatoriosExecucao.h"

#include "data/Tdm.h"
#include "platform/db/MemDataSet.h"
#include "reporting/execucao/DmExecucaoApoio.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"

namespace {
// Accepts string literals only; text held in a variable needs one of the QString conversions.
#define Q QStringLiteral

// A label and the field it shows.
struct Par {
    const char* rotulo;
    const char* campo;
    TFormato formato = TFormato::Texto;
    bool opcional = false; // the data set may lack it
};

// The detail block of a listing: the pairs two to a line, a rule under each record.
TBanda Bloco(std::initializer_list<Par> pares)
{
    // Each pair adds two items, so a line is full at four. Seven pairs give three full lines and a
    // last one with a single pair. The widths 40 and 55, taken twice, add up to 190, the same as
    // the footer of Listagem.
    TBanda b;
    b.linhaAbaixo = true;
    QList<TItem> linha;
    for (const Par& p : pares) {
        // Labels carry accents and are read as UTF-8; field names are plain ASCII.
        linha.append(Texto(QString::fromUtf8(p.rotulo), 40).Negrito());
        TItem valor = Campo(QLatin1String(p.campo), 55).Formato(p.formato);
        // The flag is set on the value item, which is the one that looks for the field in the data
        // set.
        valor.opcional = p.opcional;
        linha.append(valor);
        if (linha.size() == 4) {
            b.linhas.append(TLinha{linha, false});
            linha.clear();
        }
    }
    // An odd number of pairs leaves half a line, which would be lost without this.
    if (!linha.isEmpty())
        b.linhas.append(TLinha{linha, false});
    return b;
}

// The page of a listing: A4, the title, the entity and the reference date; preview on screen with
// the PDF export as the default.
TRelatorio Listagem(const QString& nome, const QString& titulo, const QString& entidade, const QString& data)
{
    TRelatorio r;
    r.nome = nome;
    r.titulo = titulo;
    r.papel = TPapel::A4;
    r.cabecalho.tamanhoFonte = 10;
    r.cabecalho.Linha({Texto(titulo).Negrito().Alinha(Qt::AlignHCenter)});
    r.cabecalho.Linha({Texto(Q("Entidade:"), 45).Negrito(), Texto(entidade)});
    r.cabecalho.Linha({Texto(Q("Data de Referência:"), 45).Negrito(), Texto(data)});
    r.cabecalho.linhaAbaixo = true;
    r.rodape.linhaAcima = true;
    r.rodape.Linha({Texto(kPublicador, 160), NumeroPagina(30).Alinha(Qt::AlignRight)});
    return r;
}

// Pairs used by several listings, kept once so that label and field stay the same in each of them.
const Par kUnidade{"Cód. Unidade:", "CODUNDORC"};
const Par kEnviado{"Enviado:", "ENVIOU_TCE"};
const Par kProtocolo{"Protocolo de Envio:", "RETORNO_IDREMESSA"};
// The payment orders' data sets hold the orders, not their parts: the budget unit, the commitment,
// the receipt and the reversed order are the parts' and are printed only when the data set has them.
const Par kUnidadePagamento{"Cód. Unidade:", "CODUNDORC", TFormato::Texto, true};
const Par kEmpenhoPagamento{"Empenho nº:", "NEMPG", TFormato::Texto, true};
const Par kProtocoloPagamento{"Protocolo de Envio:", "RETORNO_IDREMESSA", TFormato::Texto, true};
} // namespace

namespace execucao {

// Only describes the report; the caller supplies the header texts in labels and a data set with
// the fields named below.
TRelatorio ppMonitorExecucao(const TRelatorioMonitor& labels)
{
    TRelatorio r;
    r.nome = Q("ppMonitorExecucao");
    r.titulo = Q("Monitor de Registros(Execução Orçamentaria)");
    r.papel = TPapel::Carta;
    // A date that was not filled in prints as kDataVazia, so the period line keeps its shape.
    const auto data = [](const QString& texto) { return DataPreenchida(texto) ? texto.trimmed() : kDataVazia; };
    TBanda& c = r.cabecalho;
    c.tamanhoFonte = 10;
    c.Linha({Texto(labels.lblPrefeitura).Negrito().Alinha(Qt::AlignHCenter)});
    c.Linha({Texto(r.titulo).Negrito().Alinha(Qt::AlignHCenter)});
    c.Linha({Texto(Q("De"), 8), Texto(data(labels.lbldata1), 30).Negrito(), Texto(Q("Até"), 9),
             Texto(data(labels.lbldata2), 30).Negrito(), Texto(Q("Situação:"), 20), Texto(labels.lblSituacao).Negrito()});
    c.Regra();
    // The widths repeat those of the detail band (40, 25, 20, 12, 70, 25), so change both
    // together. The blank title stands above ENVIOU.
    c.Linha({Texto(Q("Numero"), 40), Texto(Q("Data"), 25), Texto(Q("Empresa"), 20), Texto(QString(), 12),
             Texto(Q("Protocolo"), 70), Texto(Q("Data Envio"), 25)});

    TGrupo entidade;
    entidade.campo = Q("EMPRESA");
    entidade.cabecalho.moldura = true;
    entidade.cabecalho.Linha({Texto(Q("Entidade:"), 20), Campo(Q("EMPRESANOME")).Negrito()});
    TGrupo tipo;
    tipo.campo = Q("TIPO_DESCR");
    tipo.cabecalho.moldura = true;
    tipo.cabecalho.Linha({Texto(Q("Tipo:"), 20), Campo(Q("TIPO_DESCR")).Negrito()});
    // The order of the list matters: the entity comes first, with the types inside it.
    r.grupos = {entidade, tipo};

    r.detalhe.linhaAbaixo = true;
    r.detalhe.Linha({Campo(Q("NUMERO"), 40), Campo(Q("DATA"), 25).Formato(TFormato::Data), Campo(Q("EMPRESA"), 20),
                     Campo(Q("ENVIOU"), 12), Campo(Q("PROTOCOLO_TCE"), 70),
                     Campo(Q("DATAENVIO"), 25).Formato(TFormato::Data)});

    r.rodape.linhaAcima = true;
    r.rodape.Linha({Texto(kPublicador, 160), NumeroPagina(35).Alinha(Qt::AlignRight)});
    return r;
}

// Prints a single memo field, MENSAGEM, which is the field that TextoComoDados creates.
TRelatorio LogEnvioAut(const QString& lblEmpresa)
{
    TRelatorio r;
    r.nome = Q("LogEnvioAut");
    r.titulo = Q("Log De Envio Automatico");
    r.papel = TPapel::Carta;
    r.cabecalho.tamanhoFonte = 10;
    r.cabecalho.Linha({Texto(r.titulo).Negrito().Alinha(Qt::AlignHCenter)});
    r.cabecalho.Linha({Texto(lblEmpresa).Negrito()});
    r.cabecalho.linhaAbaixo = true;
    r.detalhe.Linha({Campo(Q("MENSAGEM")).Memo()});
    r.rodape.linhaAcima = true;
    r.rodape.Linha({Texto(kPublicador, 160), NumeroPagina(35).Alinha(Qt::AlignRight)});
    return r;
}

// A data set of one memo row holding a text: what the log reports print.
std::unique_ptr<MemDataSet> TextoComoDados(const QString& texto)
{
    auto dados = std::make_unique<MemDataSet>();
    FieldDef mensagem;
    mensagem.name = Q("MENSAGEM");
    mensagem.type = FieldType::TextBlob;
    // The field has to be defined before CreateDataSet, and the data set created before a row can
    // be appended.
    dados->AddFieldDef(mensagem);
    dados->CreateDataSet();
    dados->Append();
    dados->FieldByName(Q("MENSAGEM")).SetAsString(texto);
    // Completes the appended row; until then it is still being edited.
    dados->Post();
    return dados;
}

} // namespace execucao

// Matches the type's full text, accents and capitals included, so "Liquidações" is found and
// "liquidacoes" is not. A new type needs its own branch here, otherwise Imprimir prints nothing
// for it.
std::optional<TRelatorio> TDmImprimir::Relatorio(const QString& Tipo, const QString& NomeEntidade,
                                                 const QString& DataReferencia)
{
    // Adds the shared page to a detail block, so each branch below states only name, title and
    // pairs. The entity and the date come from the captured parameters.
    const auto listagem = [&](const char* nome, const char* titulo, TBanda detalhe) {
        TRelatorio r = Listagem(QLatin1String(nome), QString::fromUtf8(titulo), NomeEntidade, DataReferencia);
        r.detalhe = std::move(detalhe);
        return r;
    };
    if (Tipo == u"Empenhos")
        return listagem("RelEmpenho", "Listagem dos Empenhos",
                        // The commitments' data set names the budget unit's court code CODETALVOR.
                        Bloco({{"Cód. Unidade:", "CODETALVOR"}, {"Empenho nº:", "NEMPG"}, {"Data:", "DATAE", TFormato::Data},
                               {"Valor:", "VADEM", TFormato::Valor}, {"Tipo:", "TPEM"}, {"Fornecedor:", "NOME"},
                               {"CIC:", "CIC"}, kEnviado, kProtocolo, {"Contrato:", "CONTRATO"},
                               {"Licitação:", "PROCLIC"}, {"Convênio:", "CONVENIO"}}));
    // In this data set NEMPG is the number of the reversal itself, and the commitment it reverses
    // is in NEMPG_ORIGEM.
    if (Tipo == u"Estorno de Empenhos")
        return listagem("RelEmpenhoAN", "Listagem de Estorno dos Empenhos",
                        Bloco({kUnidade, {"Anulação nº:", "NEMPG"}, {"Data da Anulação:", "DATAE", TFormato::Data},
                               {"Valor da Anulação:", "VADEM", TFormato::Valor}, {"Empenho nº:", "NEMPG_ORIGEM"},
                               kEnviado, kProtocolo}));
    if (Tipo == u"Liquidações")
        return listagem("RelLiquidacao", "Listagem das Liquidações",
                        Bloco({kUnidade, {"Liquidação nº:", "NUMSUB"}, {"Data da Liquidação:", "DATAE", TFormato::Data},
                               {"Valor da Liquidação:", "VADEM", TFormato::Valor}, {"Empenho nº:", "NEMPG"}, kEnviado,
                               kProtocolo}));
    // Here NEMPG is the commitment, while NUMSUB is the reversal and NUMSUB_ORIGEM the liquidation
    // it reverses.
    if (Tipo == u"Estorno de Liquidações")
        return listagem("RelLiquidacaoAN", "Listagem de Estorno das Liquidações",
                        Bloco({kUnidade, {"Anulação nº:", "NUMSUB"}, {"Data da Anulação:", "DATAE", TFormato::Data},
                               {"Valor da Anulação:", "VADEM", TFormato::Valor}, {"Empenho nº:", "NEMPG"},
                               {"Liquidação nº:", "NUMSUB_ORIGEM"}, kEnviado, kProtocolo}));
    // Uses the optional variants of unit, commitment and receipt, unlike the commitment and
    // liquidation listings, which require these fields.
    if (Tipo == u"Pagamentos")
        return listagem("RelPagamento", "Listagem dos Pagamentos",
                        Bloco({kUnidadePagamento, {"Pagamento nº:", "ORDPGSEQ"},
                               {"Data do Pagamento:", "DTPAG", TFormato::Data},
                               {"Valor do Pagamento:", "VALOR", TFormato::Valor}, kEmpenhoPagamento, kEnviado,
                               kProtocoloPagamento}));
    if (Tipo == u"Estorno de Pagamentos")
        return listagem("RelPagamentoAN", "Listagem de Estorno dos Pagamentos",
                        Bloco({kUnidadePagamento, {"Anulação nº:", "ORDPGSEQ"},
                               {"Data da Anulação:", "DTPAG", TFormato::Data},
                               {"Valor da Anulação:", "VALOR", TFormato::Valor}, kEmpenhoPagamento,
                               {"Pagamento nº:", "ORDPGSEQ_ORIGEM", TFormato::Texto, true}, kEnviado,
                               kProtocoloPagamento}));
    return std::nullopt;
}

// Has the same page as the listings, but the detail is one memo field that takes the whole text.
TRelatorio TDmImprimir::RelLog(const QString& NomeEntidade, const QString& DataReferencia)
{
    TRelatorio r = Listagem(Q("RelLog"), Q("Log da Geração das Informações do eTalvor"), NomeEntidade, DataReferencia);
    r.detalhe.Linha({Campo(Q("MENSAGEM")).Memo()});
    return r;
}

// An unknown type ends without printing and without a message. The parameter DataSet hides the
// class of the same name inside the body, so the type cannot be named there without qualification.
void TDmImprimir::Imprimir(DataSet& DataSet, const QString& NomeEntidade, const QString& DataReferencia,
                           const QString& Tipo)
{
    if (const std::optional<TRelatorio> r = Relatorio(Tipo, NomeEntidade, DataReferencia))
        Imprime(*r, &DataSet);
}

void TDmImprimir::ImprimirLog(const QString& MEMOLog, const QString& NomeEntidade, const QString& DataReferencia)
{
    // Held in a local variable because Imprime receives only a bare pointer: the data set lives
    // until the call returns and is then released.
    const std::unique_ptr<MemDataSet> dados = execucao::TextoComoDados(MEMOLog);
    Imprime(RelLog(NomeEntidade, DataReferencia), dados.get());
}
