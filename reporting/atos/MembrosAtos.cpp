/*
 * Holds, as constant tables, what differs between the kinds of legal acts sent to the court: the
 * list of kinds, the send runs, the cancel runs and the protocol rows. Functions in the unnamed
 * namespace build one vector each, and the public functions keep it in a static, filled on the
 * first call and not changed afterwards. The text of the kind links the list with the send and
 * cancel runs, while the query member links a run to its protocol row. Texts with column names in
 * braces are templates, which PreencheAtos completes from a dataset record. A new kind needs
 * matching entries across these tables.
 */
#include "reporting/atos/MembrosAtos.h"

#include "platform/db/DataSet.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {
#define Q QStringLiteral
using D = TDmAtosJuridicos;

// Starts with a space because it is appended straight after the "!" of the partial-failure texts.
const QString kVerifique = Q(" Verifique a aba \"Retorno e-Talvor\"");
const QString kNenhumProcesso = Q("Nenhum Processo licitatorio foi marcado para envio!\r\rOperação cancelada.");
const QString kNenhumProcessoCancela = Q("Nenhum Processo licitatorio foi marcado para Cancelamento!\r\rOperação cancelada.");

// Each entry is positional: kind, table, two codes that narrow the table, the text for sending and
// the text for cancelling. The codes matter where kinds share a table: CADLIC serves
// pre-publication (PPUB), homologation (HLIC) and direct purchase (DILIC), and CRED then separates
// accreditation from the plain direct purchase. A kind whose cancel text is empty has no entry in
// montaCancela either, so the two must change together.
std::vector<TTipoListaAtos> montaTipos()
{
    const QString convenios = Q("Representa os convênios firmados pelas administrações públicas para realização conjunta "
                                "de obras ou serviços");
    // Written in lower case and without a final stop because it is embedded in longer sentences;
    // the contract entry adds the stop itself.
    const QString acordo = Q("acordo formal firmado entre a administração pública e iniciativa privada para a prestação "
                             "de serviços ou o fornecimento de materiais");
    // The first text must stay equal, accents and punctuation included, to the tipo used in
    // montaEnvio and montaCancela, since procura compares whole strings. The works situation has
    // {EXERCICIO} in the place of a fixed code; its protocol row likewise has the year there.
    return {
        {Q("Pré Publicação Licitação"), Q("CADLIC"), Q("PPUB"), QString(),
         Q("Registra os dados referentes a um procedimento licitatório."), Q("Cancela o envio da Pré Publicação")},
        {Q("Compras Diretas: Dispensa/Inexigibilidade"), Q("CADLIC"), Q("DILIC"), QString(),
         Q("Registra os dados de dispensa ou inexigibilidade."),
         Q("Cancela o envio dos dados de dispensa ou inexigibilidade.")},
        {Q("Publicação Licitação"), Q("PUBLICLIC"), Q("PUB"), QString(),
         Q("Registra os dados referentes a publicidade de um procedimento licitatório (edital de licitação)."),
         Q("Cancela o envio dos dados referentes a publicidade de um procedimento licitatório (edital de licitação).")},
        {Q("Homologação de Licitação"), Q("CADLIC"), Q("HLIC"), QString(),
         Q("Registra os dados referentes a um procedimento licitatório quando de sua homologação"),
         Q("Cancela o envio dos dados referentes a um procedimento licitatório quando de sua homologação")},
        {Q("Ocorrência Licitação"), Q("OCORRENCIALIC"), QString(), QString(),
         Q("Registra as ocorrências e mudanças de situação de uma licitação não atendidas pelos serviços anteriores."),
         Q("Cancela o envio das ocorrências e mudanças de situação de uma licitação não atendidas pelos serviços "
           "anteriores.")},
        {Q("Contratos"), Q("CONTRATOS"), QString(), QString(), Q("Registra o ") + acordo + u'.',
         Q("Cancela o envio do ") + acordo + u'.'},
        {Q("Aditamentos do Contrato"), Q("CONTRATOSADITAMENTO"), QString(), QString(), Q("Registra o aditamento do Contrato"),
         Q("Cancela o envio do aditamento do Contrato")},
        {Q("Convênios"), Q("CADCONV"), QString(), QString(), convenios,
         Q("Cancela o envio dos convênios firmados pelas administrações públicas para realização conjunta de obras ou "
           "serviços")},
        {Q("Situação da Obra ou Serviço de Engenharia"), Q("CADOBRA_SITUACAO"), Q("{EXERCICIO}"), QString(),
         Q("Registra as mudanças de situação da Obra ou Serviço de Engenharia"),
         Q("Cancela o envio das mudanças de situação da Obra ou Serviço de Engenharia")},
        {Q("Medição Contrato"), Q("CADOBRAMEDICAO"), QString(), QString(), Q("Registra as medições do contrato"),
         Q("Cancela o envio das medições do contrato")},
        {Q("Nova Publicação de Homologação de Licitação"), Q("PUBLICLIC"), Q("NPUB"), QString(),
         Q("Registra os dados referentes a publicação ou publicações adicionais de uma homologação, se está ocorrer em "
           "dia posterior ao envio da Homologação de licitação ou ratificação de dispensa ou inexigibilidade de "
           "licitação, incluindo para os casos de dispensa ou inexigibilidade de licitação de um procedimento "
           "licitatório."),
         QString()},
        {Q("Nova Publicação de Contrato"), Q("CONTRATOS_PUBLICACOES"), Q("NPUB"), QString(),
         Q("Registra os dados referentes a publicação ou publicações adicionais de um contrato, ") + acordo, QString()},
        {Q("Apostilamento do Contrato"), Q("CONTRATOSAPOSTILAMENTO"), QString(), QString(),
         Q("Registra o Apostilamento do Contrato"), Q("Cancela o envio do apostilamento do Contrato")},
        {Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)"), Q("CADLIC"), Q("DILIC"), Q("CRED"),
         Q("Registra os dados de dispensa ou inexigibilidade, com fornecedor credenciado após o envio."),
         Q("Cancela o envio dos dados de dispensa ou inexigibilidade.")},
        {Q("Convênios Aditamento"), Q("CADCONVADITAMENTO"), QString(), QString(), convenios, QString()},
    };
}

// The texts of the bid runs that share them.
TMembroEnvio licitacao(TMembroEnvio m)
{
    // Fills only what the run left empty, so a run can override any of these four texts by setting
    // it. The other texts, such as inicio, excecao and sucesso, get no default here and must come
    // from the run itself.
    if (m.semMarcado.isEmpty())
        m.semMarcado = kNenhumProcesso;
    if (m.porRegistro.isEmpty())
        m.porRegistro = Q("Exportando Licitações...");
    if (m.todosEnviados.isEmpty())
        m.todosEnviados = Q("Licitações enviados com sucesso!");
    if (m.algunsFalharam.isEmpty())
        m.algunsFalharam = Q("Alguns Licitações não foram enviados!") + kVerifique;
    return m;
}

// Gives both direct purchase runs the same builder, key and texts. Unlike licitacao() it assigns
// without looking, so a value the caller sets for one of these fields is lost. Fields not touched
// here, such as run, tipo, consulta and the credenciamento and codif flags, reach the result as
// passed.
TMembroEnvio compraDireta(TMembroEnvio m)
{
    m.builder = Q("TEtalvorJsonCompraDireta");
    // These templates need PK_CADLIC, and the messages below need PROCLIC, so both direct purchase
    // queries have to supply the two columns.
    m.arquivo = Q("{PK_CADLIC}.txt");
    m.filtro = Q("{PK_CADLIC}");
    m.aposExcecao = TAposExcecao::FimDoLoop;
    m.semMarcado = Q("Nenhuma Compra Direta foi marcado para envio!\r\rOperação cancelada.");
    m.inicio = Q("Exportando Compras Diretas...");
    m.porRegistro = Q("Exportando Compra Direta...");
    m.todosEnviados = Q("Compra Direta enviados com sucesso!");
    m.algunsFalharam = Q("Algumas Compra Direta não foram enviados!") + kVerifique;
    m.excecao = Q("Houve um Erro durante o envio da Compra Direta\r");
    m.falhaJson = Q("\rNão foi possível gerar o JSON da Compra Direta {PROCLIC}!");
    m.sucesso = Q("\rCompra Direta/Processo {PROCLIC} armazenado com sucesso!");
    m.falha = Q("\rNão foi possível gerar ou enviar o JSON da Compra Direta {PROCLIC}!");
    return m;
}

// Shared part of the two agreement runs, and the one place that sets semRetorno. Only the builder
// is conditional: the agreement itself passes none and gets TEtalvorJsonConvenio, the amendment
// passes its own and keeps it. File name, filter and the result messages are left to the caller,
// because they depend on the key column and wording of each run.
TMembroEnvio convenio(TMembroEnvio m)
{
    m.builder = m.builder.isEmpty() ? Q("TEtalvorJsonConvenio") : m.builder;
    m.semRetorno = true;
    m.semMarcado = Q("Nenhum Convenio foi marcado para envio!\rOperação cancelada.");
    m.inicio = Q("Exportando Convênio...");
    m.porRegistro = Q("Exportando convênios...");
    m.todosEnviados = Q("Convênios enviados com sucesso!");
    m.algunsFalharam = Q("Alguns convênios não foram enviados!") + kVerifique;
    m.excecao = Q("Houve um Erro durante o envio do Convênio\r");
    return m;
}

// One entry per send run, each tying a kind to its query and to the name of its builder class.
// Designated initializers must follow the declaration order of TMembroEnvio, and a field that is
// left out takes the struct's default. The builder and the column names are plain text, so the
// compiler does not notice a misspelt one.
std::vector<TMembroEnvio> montaEnvio()
{
    std::vector<TMembroEnvio> r;
    // The four texts missing here come from licitacao(). With PK_CADLIC 120, PreencheAtos turns
    // the file and filter templates into "120.txt" and "120".
    r.push_back(licitacao({.run = Q("EnviaPrePubLicitacao"),
                           .tipo = Q("Pré Publicação Licitação"),
                           .consulta = &D::qryPrePubLicitacao,
                           .builder = Q("TEtalvorJsonPrePubLicitacao"),
                           .arquivo = Q("{PK_CADLIC}.txt"),
                           .filtro = Q("{PK_CADLIC}"),
                           .inicio = Q("Exportando Pré Publicações de Licitações..."),
                           .excecao = Q("Houve um durante o envio da Pré Publicação da Licitação\r"),
                           .falhaJson = Q("\rNão foi possível gerar o JSON da Pré Publicação da Licitação {PROCLIC}!"),
                           .sucesso = Q("\rPré Publicação da Licitação {PROCLIC} enviado com sucesso!"),
                           .falha = Q("\rNão foi possível gerar ou enviar o JSON da Pré Publicação da Licitação {PROCLIC}!")}));
    r.push_back(licitacao({.run = Q("EnviaPubLicitacao"),
                           .tipo = Q("Publicação Licitação"),
                           .consulta = &D::qryPubLicitacao,
                           .builder = Q("TEtalvorJsonPubLicitacao"),
                           .arquivo = Q("{PK_PUBLICLIC}.txt"),
                           .filtro = Q("{PK_PUBLICLIC}"),
                           .inicio = Q("Exportando Publicações de Licitações..."),
                           .excecao = Q("Houve um Erro durante o envio da Publicação da Licitação\r"),
                           .falhaJson = Q("\rNão foi possível gerar o JSON da Publicação da Licitação {PROCLIC}!"),
                           .sucesso = Q("\rPublicação da Licitação {PROCLIC} enviado com sucesso!"),
                           .falha = Q("\rNão foi possível gerar ou enviar o JSON da Publicação da Licitação {PROCLIC}!")}));
    // Gives all its texts itself and sets aposExcecao, so it does not go through licitacao(). The
    // filter is PK_CADLIC, as in pre-publication and direct purchase: the key alone does not tell
    // these kinds apart, the query and the builder do.
    r.push_back({.run = Q("EnviaHomologacaoLicitacao"),
                 .tipo = Q("Homologação de Licitação"),
                 .consulta = &D::qryHomologacaoLic,
                 .builder = Q("TEtalvorJsonHomologacaoLicitacao"),
                 .arquivo = Q("{PK_CADLIC}.txt"),
                 .filtro = Q("{PK_CADLIC}"),
                 .aposExcecao = TAposExcecao::FimDoLoop,
                 .semMarcado = Q("Nenhuma Homologação foi marcado para envio!\r\rOperação cancelada."),
                 .inicio = Q("Exportando Homologação..."),
                 .porRegistro = Q("Exportando Homologação..."),
                 .todosEnviados = Q("Homologação enviados com sucesso!"),
                 .algunsFalharam = Q("Algumas Homologações não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio da Homologação\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON da Homologação da Licitação {PROCLIC}!"),
                 .sucesso = Q("\rHomologação do Processo {PROCLIC} enviado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON da Homologação da Licitação {PROCLIC}!")});
    r.push_back(compraDireta({.run = Q("EnviaCompraDireta"),
                              .tipo = Q("Compras Diretas: Dispensa/Inexigibilidade"),
                              .consulta = &D::qryCompraDireta}));
    // Uses the same builder and filter as the plain direct purchase, so credenciamento and codif
    // are what marks this run for later steps; they survive because compraDireta() does not assign
    // them. The filter holds only PK_CADLIC; the supplier key, FK_DESFOR, appears in the protocol
    // row of this query.
    r.push_back(compraDireta({.run = Q("EnviaCompraDiretaCredenciamento"),
                              .tipo = Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)"),
                              .consulta = &D::qryCompraDiretaCred,
                              .credenciamento = true,
                              .codif = true}));
    r.push_back({.run = Q("EnviaOcorrencia"),
                 .tipo = Q("Ocorrência Licitação"),
                 .consulta = &D::qryOcorrencia,
                 .builder = Q("TEtalvorJsonOcorrencia"),
                 .arquivo = Q("{PK_OCORRENCIALIC}.txt"),
                 .filtro = Q("{PK_OCORRENCIALIC}"),
                 .ocorrencia = true,
                 .semMarcado = kNenhumProcesso,
                 .inicio = Q("Exportando Ocorrencias de Licitações..."),
                 .porRegistro = Q("Exportando Ocorrencias..."),
                 .todosEnviados = Q("Ocorrencias enviados com sucesso!"),
                 .algunsFalharam = Q("Alguns Ocorrencias não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio da Ocorrencia da Licitação\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON da Ocorrencia da Licitação {PROCLIC}!"),
                 .sucesso = Q("\rOcorrencia da Licitação {PROCLIC} enviado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON da Ocorrencia da Licitação {PROCLIC}!")});
    // No other run sets desdobro or blocoContrato; ateModalidade is shared with the amendment and
    // apostille runs. The messages name a record by CODIGO and CONTRATONUM together, so
    // qryContrato must supply both.
    r.push_back({.run = Q("EnviaContrato"),
                 .tipo = Q("Contratos"),
                 .consulta = &D::qryContrato,
                 .builder = Q("TEtalvorJsonContrato"),
                 .arquivo = Q("{PK_CONTRATOS}.txt"),
                 .filtro = Q("{PK_CONTRATOS}"),
                 .aposExcecao = TAposExcecao::FimDoLoop,
                 .ateModalidade = true,
                 .desdobro = true,
                 .blocoContrato = true,
                 .semMarcado = Q("Nenhuma Contrato foi marcado para envio!\r\rOperação cancelada."),
                 .inicio = Q("Exportando Contratos..."),
                 .porRegistro = Q("Exportando Contrato..."),
                 .todosEnviados = Q("Contrato enviados com sucesso!"),
                 .algunsFalharam = Q("Alguns Contratos não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio do Contrato\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON do Contrato - Contrato Detalhado {CODIGO} - {CONTRATONUM}!\r"),
                 .sucesso = Q("\rContrato - Contrato Detalhado {CODIGO} - {CONTRATONUM} armazenado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON do Contrato - Contrato Detalhado {CODIGO} - "
                            "{CONTRATONUM}!\r")});
    // Shares its builder class with the apostille run below, so the two entries state opposite
    // values of apostilamento. The messages need TERMO and CODIGO from the query besides the key.
    r.push_back({.run = Q("EnviaContratoAditamento"),
                 .tipo = Q("Aditamentos do Contrato"),
                 .consulta = &D::qryContratoAditamento,
                 .builder = Q("TEtalvorJsonContratoAditamento"),
                 .arquivo = Q("{PK_CONTRATOSADITAMENTO}.txt"),
                 .filtro = Q("{PK_CONTRATOSADITAMENTO}"),
                 .aposExcecao = TAposExcecao::FimDoLoop,
                 .apostilamento = false,
                 .ateModalidade = true,
                 .semMarcado = Q("Nenhum Aditamento de contrato foi marcado para envio!\r\rOperação cancelada."),
                 .inicio = Q("Exportando Contratos..."),
                 .porRegistro = Q("Exportando Aditamento do Contrato..."),
                 .todosEnviados = Q("Aditamentos de Contrato enviados com sucesso!"),
                 .algunsFalharam = Q("Alguns Aditamentos de Contratos não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio do Aditamento do contrato\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON do Aditamento {TERMO} do Contrato {CODIGO}!"),
                 .sucesso = Q("\rAditamento {TERMO}  do Contrato {CODIGO} armazenado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON do Aditamento {TERMO}  do Contrato {CODIGO}!")});
    // Apostilles come from a table with keys of its own, so a filter such as "15" can exist here
    // and among the amendments. As the builder is the same class, apostilamento is what marks the
    // record as an apostille; without it the entry would hand over the same builder name and the
    // same form of filter as an amendment.
    r.push_back({.run = Q("EnviaContratoApostilamento"),
                 .tipo = Q("Apostilamento do Contrato"),
                 .consulta = &D::qryContratosApostilamento,
                 .builder = Q("TEtalvorJsonContratoAditamento"),
                 .arquivo = Q("{PK_CONTRATOSAPOSTILAMENTO}.txt"),
                 .filtro = Q("{PK_CONTRATOSAPOSTILAMENTO}"),
                 .aposExcecao = TAposExcecao::FimDoLoop,
                 .apostilamento = true,
                 .ateModalidade = true,
                 .semMarcado = Q("Nenhum Apostilamento de contrato foi marcado para envio!\r\rOperação cancelada."),
                 .inicio = Q("Exportando Contratos..."),
                 .porRegistro = Q("Exportando Apostilamento do Contrato..."),
                 .todosEnviados = Q("Apostilamento de Contrato enviados com sucesso!"),
                 .algunsFalharam = Q("Alguns Apostilamentos de Contratos não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio do Apostilamento do contrato\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON do Apostilamento {TERMO} do Contrato {CODIGO}!"),
                 .sucesso = Q("\rApostilamento {TERMO}  do Contrato {CODIGO} armazenado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON do Apostilamento {TERMO}  do Contrato {CODIGO}!")});
    r.push_back(convenio({.run = Q("EnviaConvenio"),
                          .tipo = Q("Convênios"),
                          .consulta = &D::qryConvenio,
                          .arquivo = Q("{PK_CADCONV}.txt"),
                          .filtro = Q("{PK_CADCONV}"),
                          .falhaJson = Q("\rNão foi possível gerar o JSON do Convênio {CONVENIO}!"),
                          .sucesso = Q("\rConvênio {CONVENIO} enviado com sucesso!\r"),
                          .falha = Q("\rNão foi possível gerar ou enviar o JSON do Convênio {CONVENIO}!")}));
    // Passes its own builder, which convenio() keeps. The key is that of the amendment, but the
    // messages name the agreement by CONVENIO. This kind has no cancel run, so MembroCancela
    // returns null for it.
    r.push_back(convenio({.run = Q("EnviaConvenioAditamento"),
                          .tipo = Q("Convênios Aditamento"),
                          .consulta = &D::qryConvenioAditamento,
                          .builder = Q("TEtalvorJsonConvenioAditamento"),
                          .arquivo = Q("{PK_CADCONVADITAMENTO}.txt"),
                          .filtro = Q("{PK_CADCONVADITAMENTO}"),
                          .falhaJson = Q("\rNão foi possível gerar o JSON do termo do Convênio {CONVENIO}!"),
                          .sucesso = Q("\rtermo do Convênio {CONVENIO} enviado com sucesso!\r"),
                          .falha = Q("\rNão foi possível gerar ou enviar o JSON do termo do  Convênio {CONVENIO}!")}));
    // One record here is a month of an entity, not a single situation. ANO 2026 and MES 5 give the
    // filter "20265", the form TEtalvorJsonSituacaoObra::LePeriodo accepts; MES must arrive
    // without a leading zero, because "202605" is refused. The file name adds EMPRESA, as the
    // period alone would be the same for two entities: entity 1 gives "1_20265.txt". This run and
    // the measurement run set barraFixa and give no porRegistro text.
    r.push_back({.run = Q("EnviaSituacaoObra"),
                 .tipo = Q("Situação da Obra ou Serviço de Engenharia"),
                 .consulta = &D::qrySituacaoObra,
                 .builder = Q("TEtalvorJsonSituacaoObra"),
                 .arquivo = Q("{EMPRESA}_{ANO}{MES}.txt"),
                 .filtro = Q("{ANO}{MES}"),
                 .barraFixa = true,
                 .semMarcado = Q("Nenhum periodo de Situação das Obras foi marcado para envio!\r\rOperação cancelada."),
                 .inicio = Q("Exportando Situação das Obras..."),
                 .todosEnviados = Q("Situação de Obras enviados com sucesso!"),
                 .algunsFalharam = Q("Situação de Obras não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio da Situação da Obra\r\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON do Periodo de {MES_DET}!"),
                 .sucesso = Q("\rPeriodo de {MES_DET} armazenado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON do Periodo de {MES_DET} no e-Talvor!")});
    // A record is one measurement, but the messages name only the contract's CODIGO, so two
    // measurements of one contract produce the same text.
    r.push_back({.run = Q("EnviaContratoMedicao"),
                 .tipo = Q("Medição Contrato"),
                 .consulta = &D::qryContratoMedicao,
                 .builder = Q("TEtalvorJsonContratoMedicao"),
                 .arquivo = Q("{PK_CADOBRAMEDICAO}.txt"),
                 .filtro = Q("{PK_CADOBRAMEDICAO}"),
                 .barraFixa = true,
                 .semMarcado = Q("Nenhuma Medição de contrato foi marcada para envio!\r\rOperação cancelada."),
                 .inicio = Q("Exportando Medições do Contrato..."),
                 .todosEnviados = Q("Medição do contrato enviados com sucesso!"),
                 .algunsFalharam = Q("Medição do contrato não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio da Medição do contrato\r\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON da medição do contrato {CODIGO}!"),
                 .sucesso = Q("\rMedição do contrato {CODIGO} armazenado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON da medição do contrato {CODIGO}!")});
    // Uses the same key column as EnviaPubLicitacao, PK_PUBLICLIC, with a different query and
    // builder. Its protocol row carries NPUB instead of PUB, which keeps the receipts of the two
    // kinds apart.
    r.push_back(licitacao({.run = Q("EnviaNovaPublicacaoLic"),
                           .tipo = Q("Nova Publicação de Homologação de Licitação"),
                           .consulta = &D::qryNovaPublicacaoLic,
                           .builder = Q("TEtalvorJsonNovaPublicacaoLicitacao"),
                           .arquivo = Q("{PK_PUBLICLIC}.txt"),
                           .filtro = Q("{PK_PUBLICLIC}"),
                           .inicio = Q("Exportando Nova Publicações de Licitações..."),
                           .excecao = Q("Houve um Erro durante o envio da Nova Publicação da Licitação\r"),
                           .falhaJson = Q("\rNão foi possível gerar o JSON da Nova Publicação da Licitação {PROCLIC}!"),
                           .sucesso = Q("\rNova Publicação da Licitação {PROCLIC} enviado com sucesso!"),
                           .falha = Q("\rNão foi possível gerar ou enviar o JSON da Nova Publicação da Licitação {PROCLIC}!")}));
    r.push_back({.run = Q("EnviaNovaPublicacaoContrato"),
                 .tipo = Q("Nova Publicação de Contrato"),
                 .consulta = &D::qryPublicacaoContrato,
                 .builder = Q("TEtalvorJsonNovaPublicacaoContrato"),
                 .arquivo = Q("{PK_CONTRATOS_PUBLICACOES}.txt"),
                 .filtro = Q("{PK_CONTRATOS_PUBLICACOES}"),
                 .semMarcado = Q("Nenhuma publicação de contrato foi marcado para envio!\r\rOperação cancelada."),
                 .inicio = Q("Exportando Nova Publicações de Contratos..."),
                 .porRegistro = Q("Exportando Contrato..."),
                 .todosEnviados = Q("Contratos enviados com sucesso!"),
                 .algunsFalharam = Q("Alguns Contratos não foram enviados!") + kVerifique,
                 .excecao = Q("Houve um Erro durante o envio da Nova Publicação do Contrato\r"),
                 .falhaJson = Q("\rNão foi possível gerar o JSON da Nova Publicação do Contrato {CODIGO}!"),
                 .sucesso = Q("\rNova Publicação do Contrato {CODIGO} enviado com sucesso!"),
                 .falha = Q("\rNão foi possível gerar ou enviar o JSON da Nova Publicação do Contrato{CODIGO}!")});
    return r;
}

// The protocol rows of the kind queries, in the order of the queries.
std::vector<TLinhaProtocoloAtos> montaLinhas()
{
    // Stands for the parts of a row key that a kind does not use.
    const QString vazio;
    // Each row gives the query, the table, the record key, two types and one last extra part. For
    // the works situation of entity 1 in May 2026 the templates give CADOBRA_SITUACAO, "1", "2026"
    // and "5", matching the Tipo1 and Tipo2 that TEtalvorJsonSituacaoObra::GravaProtocolo writes;
    // a change on one side needs the same change on the other. The accreditation row adds CRED and
    // FK_DESFOR, which keep it apart from the plain DILIC row of the same purchase and from the
    // rows of other suppliers.
    return {
        {&D::qryPrePubLicitacao, Q("CADLIC"), Q("{PK_CADLIC}"), Q("PPUB"), Q("{TIPO2}"), vazio},
        // A re-sent publication keeps its receipt on its "REENV" row, as a re-sent pre-publication does.
        {&D::qryPubLicitacao, Q("PUBLICLIC"), Q("{PK_PUBLICLIC}"), Q("PUB"), Q("{TIPO2}"), vazio},
        {&D::qryHomologacaoLic, Q("CADLIC"), Q("{PK_CADLIC}"), Q("HLIC"), vazio, vazio},
        {&D::qryCompraDireta, Q("CADLIC"), Q("{PK_CADLIC}"), Q("DILIC"), vazio, vazio},
        {&D::qryCompraDiretaCred, Q("CADLIC"), Q("{PK_CADLIC}"), Q("DILIC"), Q("CRED"), Q("{FK_DESFOR}")},
        {&D::qryOcorrencia, Q("OCORRENCIALIC"), Q("{PK_OCORRENCIALIC}"), vazio, vazio, vazio},
        {&D::qryContrato, Q("CONTRATOS"), Q("{PK_CONTRATOS}"), vazio, vazio, vazio},
        {&D::qryContratoAditamento, Q("CONTRATOSADITAMENTO"), Q("{PK_CONTRATOSADITAMENTO}"), vazio, vazio, vazio},
        {&D::qryContratosApostilamento, Q("CONTRATOSAPOSTILAMENTO"), Q("{PK_CONTRATOSAPOSTILAMENTO}"), vazio, vazio, vazio},
        {&D::qryConvenio, Q("CADCONV"), Q("{PK_CADCONV}"), vazio, vazio, vazio},
        {&D::qryConvenioAditamento, Q("CADCONVADITAMENTO"), Q("{PK_CADCONVADITAMENTO}"), vazio, vazio, vazio},
        {&D::qrySituacaoObra, Q("CADOBRA_SITUACAO"), Q("{EMPRESA}"), Q("{ANO}"), Q("{MES}"), vazio},
        {&D::qryContratoMedicao, Q("CADOBRAMEDICAO"), Q("{PK_CADOBRAMEDICAO}"), vazio, vazio, vazio},
        {&D::qryNovaPublicacaoLic, Q("PUBLICLIC"), Q("{PK_PUBLICLIC}"), Q("NPUB"), vazio, vazio},
        {&D::qryPublicacaoContrato, Q("CONTRATOS_PUBLICACOES"), Q("{PK_CONTRATOS_PUBLICACOES}"), Q("NPUB"), vazio, vazio},
    };
}

// The parameters are in a different order from the struct: semMarcado comes last so that it can
// have a default, and is put back into fifth place below. Apart from consulta they are all
// QString, so two swapped texts still compile; check a new call against this order.
TMembroCancela cancela(QString run, QString tipo, TConsultaAtos consulta, QString titulo, QString inicio,
                       QString falhaJson, QString sucesso, QString falha, QString semMarcado = kNenhumProcessoCancela)
{
    // Initialization is by position, so a field added or moved in TMembroCancela has to be added
    // or moved here as well.
    return {std::move(run),       std::move(tipo),      consulta,          std::move(titulo), std::move(semMarcado),
            std::move(inicio),    std::move(falhaJson), std::move(sucesso), std::move(falha)};
}

// Each cancel run names the same query as the send run of its kind, so both reach the same
// protocol row through LinhaProtocoloAtos. The texts here contain no column templates, unlike
// those of montaEnvio. Three kinds that can be sent have no entry: the two new publications and
// the agreement amendment.
std::vector<TMembroCancela> montaCancela()
{
    // Within this function the name hides the compraDireta() of the send runs. Both direct
    // purchase cancellations get identical texts from it; only run, kind and query vary.
    const auto compraDireta = [](QString run, QString tipo, TConsultaAtos consulta) {
        return cancela(std::move(run), std::move(tipo), consulta, Q("Informe a Justificativa(Compra Direta)"),
                       Q("Exportando Compra Direta..."), Q("\rNão foi possível gerar o JSON de Cancelamento da Compra Direta"),
                       Q("\rCompra Direta Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Compra Direta: "));
    };
    return {
        cancela(Q("CancelaPrePubLicitacao"), Q("Pré Publicação Licitação"), &D::qryPrePubLicitacao,
                Q("Informe a Justificativa(Pré Publicação)"), Q("Exportando Pré Publicações de Licitações..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento da Pré Publicação"),
                Q("\rPré Publicação Inicial Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Pré Publicação: ")),
        cancela(Q("CancelaPubLicitacao"), Q("Publicação Licitação"), &D::qryPubLicitacao,
                Q("Informe a Justificativa(Publicação)"), Q("Exportando Publicações de Licitações..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento da Publicação"),
                Q("\rPublicação Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Publicação: ")),
        cancela(Q("CancelaHomologacaoLicitacao"), Q("Homologação de Licitação"), &D::qryHomologacaoLic,
                Q("Informe a Justificativa(Homologação Licitação)"), Q("Exportando Homologação da Licitação..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento da Homologação da Licitação"),
                Q("\rHomologação da Licitação Cancelado com Sucesso: "),
                Q("\rErro ao cancelar o envio da Homologação da Licitação: ")),
        compraDireta(Q("CancelaCompraDireta"), Q("Compras Diretas: Dispensa/Inexigibilidade"), &D::qryCompraDireta),
        compraDireta(Q("CancelaCompraDiretaCredenciamento"), Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)"),
                     &D::qryCompraDiretaCred),
        cancela(Q("CancelaOcorrencia"), Q("Ocorrência Licitação"), &D::qryOcorrencia, Q("Informe a Justificativa(Ocorrencia)"),
                Q("Exportando Ocorrencias de Licitações..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento da Ocorrencia"),
                Q("\rOcorrencia Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Ocorrencia: "),
                Q("Nenhuma Ocorrencia foi marcada para Cancelamento!\r\rOperação cancelada.")),
        cancela(Q("CancelaContrato"), Q("Contratos"), &D::qryContrato, Q("Informe a Justificativa(Contratos)"),
                Q("Exportando Contrato..."), Q("\rNão foi possível gerar o JSON de Cancelamento do Contrato"),
                Q("\rContrato Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio do Contrato: ")),
        cancela(Q("CancelaContratoAditamento"), Q("Aditamentos do Contrato"), &D::qryContratoAditamento,
                Q("Informe a Justificativa(Aditamento)"), Q("Exportando Aditamento..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento do Aditamento"),
                Q("\rAditamento Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio do Aditamento: ")),
        cancela(Q("CancelaContratoApostilamento"), Q("Apostilamento do Contrato"), &D::qryContratosApostilamento,
                Q("Informe a Justificativa(Apostilamento)"), Q("Exportando Apostilamento..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento do Apostilamento"),
                Q("\rApostilamento Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio do Apostilamento: ")),
        cancela(Q("CancelaConvenio"), Q("Convênios"), &D::qryConvenio, Q("Informe a Justificativa(Convênio)"),
                Q("Exportando Convenios..."), Q("\rNão foi possível gerar o JSON de Cancelamento do Convênio"),
                Q("\rConvênio Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio do Convênio: ")),
        cancela(Q("CancelaSituacaoObra"), Q("Situação da Obra ou Serviço de Engenharia"), &D::qrySituacaoObra,
                Q("Informe a Justificativa(Situação de obra)"), Q("Exportando Situação da Obra..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento da Situação de obra"),
                Q("\rSituação de obra Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Situação de obra: "),
                Q("Nenhuma Situação de obra foi marcado para Cancelamento!\r\rOperação cancelada.")),
        cancela(Q("CancelaContratoMedicao"), Q("Medição Contrato"), &D::qryContratoMedicao,
                Q("Informe a Justificativa(Medição Contrato)"), Q("Exportando Medição Contrato..."),
                Q("\rNão foi possível gerar o JSON de Cancelamento da Medição Contrato"),
                Q("\rMedição Contrato Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Medição Contrato: "),
                Q("Nenhuma Medição de contrato foi marcada para Cancelamento!\r\rOperação cancelada.")),
    };
}

// Finds a member by kind or by run name in one linear pass and returns the first match:
// "Contratos" and "EnviaContrato" lead to the same entry of the send list. The comparison is
// exact, including case and accents, and an empty key matches nothing because every entry has both
// texts. The pointer refers into the vector passed in, so that vector must outlive it and stay
// unchanged; the two callers pass statics.
template <class M>
const M* procura(const std::vector<M>& membros, const QString& chave)
{
    for (const M& m : membros)
        if (m.tipo == chave || m.run == chave)
            return &m;
    // Null is an ordinary answer, for example for "Nova Publicação de Contrato" in the cancel
    // list, so callers have to test for it.
    return nullptr;
}
} // namespace

// Returns a reference to a function static: C++ builds it once, even if two threads make the first
// call together, and it lives until the program ends. The other three lists below work the same
// way.
const std::vector<TTipoListaAtos>& TiposListaAtos()
{
    static const std::vector<TTipoListaAtos> t = montaTipos();
    return t;
}

const std::vector<TLinhaProtocoloAtos>& LinhasProtocoloAtos()
{
    static const std::vector<TLinhaProtocoloAtos> l = montaLinhas();
    return l;
}

// Looks the row up by member pointer, which works because each kind has a query member of its own.
// The queries named in montaEnvio and montaCancela all have a row. The reference points into the
// static list, so it can be kept.
const TLinhaProtocoloAtos& LinhaProtocoloAtos(TConsultaAtos aConsulta)
{
    for (const TLinhaProtocoloAtos& l : LinhasProtocoloAtos())
        if (l.consulta == aConsulta)
            return l;
    // Reached when a query is passed that has no row in montaLinhas. A reference cannot express
    // "not found", so a gap between the tables stops the operation here instead of yielding some
    // other kind's key.
    throw std::logic_error("kind query without protocol row");
}

// Building this list copies kVerifique and kNenhumProcesso, which are constants of this file, so
// the first call belongs after static initialization and not in the initializer of a global in
// another file.
const std::vector<TMembroEnvio>& MembrosEnvio()
{
    static const std::vector<TMembroEnvio> m = montaEnvio();
    return m;
}

const std::vector<TMembroCancela>& MembrosCancela()
{
    static const std::vector<TMembroCancela> m = montaCancela();
    return m;
}

// Accepts either the kind or the run name. The caller does not own the result, which stays valid
// until the program ends; null means that no send run matches.
const TMembroEnvio* MembroEnvio(const QString& aTipoOuRun)
{
    return procura(MembrosEnvio(), aTipoOuRun);
}

// Searches the cancel list, whose run names differ from those of the send list: "EnviaContrato"
// gives null here, while "Contratos" and "CancelaContrato" find the same entry.
const TMembroCancela* MembroCancela(const QString& aTipoOuRun)
{
    return procura(MembrosCancela(), aTipoOuRun);
}

// Replaces each {COLUMN} of the template with that field's text from the record aLinha is on; it
// does not move the dataset, so the caller positions it first. The result is built from left to
// right in a separate string, so braces inside a field's value are not taken for another
// placeholder.
QString PreencheAtos(const QString& aPadrao, DataSet& aLinha)
{
    // Only capitals, digits and underscores count as a column name; anything else in braces, such
    // as "{Mes}", stays in the text as it is. Being static, the expression is compiled once.
    static const QRegularExpression coluna(QStringLiteral("\\{([A-Z0-9_]+)\\}"));
    QString r;
    qsizetype ultimo = 0;
    // ultimo is the position just after the previous placeholder. In "{EMPRESA}_{ANO}{MES}.txt"
    // the first match ends at 9, so the second, which starts at 10, first copies "_"; the third
    // starts at 15, where the second ended, and copies nothing. With entity 1, year 2026 and month
    // 5 the loop leaves "1_20265" and ultimo at 20.
    for (auto it = coluna.globalMatch(aPadrao); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += aPadrao.mid(ultimo, m.capturedStart() - ultimo);
        r += aLinha.FieldByName(m.captured(1)).AsString();
        ultimo = m.capturedEnd();
    }
    // Adds what follows the last placeholder, ".txt" in the example above. A template without
    // placeholders never enters the loop, so it comes back whole from position 0.
    return r + aPadrao.mid(ultimo);
}
